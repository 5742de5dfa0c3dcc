#pragma once

#include "progress/cross_scene_flags.h"

// What the gameplay scene leaves for the main menu on the way back: the
// flags the menu reads as it starts. UI_Custom holds them under the same
// names; this is the menu's one way into gameplay.
namespace commando::back_from_gameplay {

inline int& BackFromGameplay() { return cross_scene_flags().BackFromGameplay; }
inline int& BackForNextLevel() { return cross_scene_flags().BackForNextLevel; }
inline int& weaponUnlock() { return cross_scene_flags().weaponUnlock; }

}  // namespace commando::back_from_gameplay
