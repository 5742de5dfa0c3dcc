#pragma once

#include "progress/cross_scene_flags.h"

// What the player chose in the main menu, read by the gameplay scene as it
// builds and plays a level: the mode (0 missions, 1 survival) and the gun
// taken into the fight. Main_Menu holds the same flags under the same names;
// this is gameplay's way to them without the menu layer.
namespace commando::menu_choices {

inline constexpr CrossSceneFlag<&CrossSceneFlags::gun_no> gun_no;
inline constexpr CrossSceneFlag<&CrossSceneFlags::survivalMode> survivalMode;

}  // namespace commando::menu_choices
