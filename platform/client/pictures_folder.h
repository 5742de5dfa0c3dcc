#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace client {

// Reads an environment variable; nullptr when it is unset.
using Environment = std::function<const char*(const char*)>;

// Where F12 puts its screenshots: commando/ in the player's pictures folder,
// which is $XDG_PICTURES_DIR, else the one user-dirs.dirs names
// ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), else
// ~/Pictures. Empty when none can be told (no HOME and nothing else set).
std::optional<std::filesystem::path> screenshot_folder(const Environment& env);

// The stem of a file the player keeps, made at `now` (local time):
// commando-YYYYMMDD-HHMMSS (screenshots, recordings).
std::string kept_file_stem(std::time_t now);

// A name in the folder for a screenshot taken at `now` (local time), one
// that no file there has yet: commando-YYYYMMDD-HHMMSS.png, else with -2, -3, ...
std::filesystem::path screenshot_file(const std::filesystem::path& folder, std::time_t now);

}  // namespace client
