#pragma once

#include <string_view>

namespace commando::scene_names {

inline constexpr std::string_view Main_Menu = "Main_Menu";
inline constexpr std::string_view GamePlay = "GamePlay";
inline constexpr std::string_view LoadScreen = "LoadScreen";

// The scene every launch starts in.
inline constexpr std::string_view kStartScene = Main_Menu;

}  // namespace commando::scene_names
