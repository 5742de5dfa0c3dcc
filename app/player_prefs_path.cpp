/*
 * Works on text alone: the path is composed without creating or checking anything on disk.
 */
#include "app/player_prefs_path.h"

#include <cstdlib>

namespace commando::driver {

std::optional<std::filesystem::path> player_prefs_path(const char* xdg_data_home, const char* home) {
    std::filesystem::path data;
    // A relative XDG_DATA_HOME is invalid and ignored.
    if (xdg_data_home && *xdg_data_home && std::filesystem::path(xdg_data_home).is_absolute()) data = xdg_data_home;
    else if (home && *home) data = std::filesystem::path(home) / ".local" / "share";
    else return std::nullopt;
    return data / "commando" / "player.sqlite";
}

// getenv returns null for an unset variable, which the two-argument form treats the same as an
// empty one.
std::optional<std::filesystem::path> player_prefs_path() {
    return player_prefs_path(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

}  // namespace commando::driver
