#pragma once

#include "progress/cross_scene_flags.h"

// What the gameplay scene leaves for the main menu on the way back: the
// flags the menu reads as it starts. UI_Custom holds them under the same
// names; this is the menu's one way into gameplay.
namespace commando::back_from_gameplay {

inline constexpr CrossSceneFlag<&CrossSceneFlags::BackFromGameplay> BackFromGameplay;
inline constexpr CrossSceneFlag<&CrossSceneFlags::BackForNextLevel> BackForNextLevel;
inline constexpr CrossSceneFlag<&CrossSceneFlags::weaponUnlock> weaponUnlock;

}  // namespace commando::back_from_gameplay
