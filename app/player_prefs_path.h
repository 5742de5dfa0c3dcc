#pragma once

#include <filesystem>
#include <optional>

namespace commando::driver {

// Where the player's own store lives: $XDG_DATA_HOME/commando/player.sqlite
// (an absolute XDG_DATA_HOME only), else ~/.local/share/commando/player.sqlite;
// nullopt without either.
std::optional<std::filesystem::path> player_prefs_path(const char* xdg_data_home, const char* home);

// The same, from this process's environment.
std::optional<std::filesystem::path> player_prefs_path();

}  // namespace commando::driver
