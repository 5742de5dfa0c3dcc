#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "platform/services/player_settings.h"

// The player's settings in $XDG_CONFIG_HOME/commando/settings.toml (else
// ~/.config/commando/settings.toml), read with toml++:
//
//   [mouse]    sensitivity = 1.0      invert_y = false
//   [view]     field_of_view = 70.0
//   [display]  vsync = true           fullscreen = false    frame_rate_cap = 0
//              quality = "auto"       ("low", "high": how finely the 3D view draws)
//              show_frame_rate = false
//   [keys]     Forward = "W"  ...     (SDL's key names)
//   [sound]    music_volume = 1.0     effects_volume = 1.0  (under the master volume)
namespace client {

// Empty when neither XDG_CONFIG_HOME nor HOME is set.
std::optional<std::filesystem::path> settings_path();

// The settings the file holds. A missing file is every default, silently;
// each setting that is damaged (a wrong type, out of range, an unknown key
// name) or unknown gives one line on `warnings` naming the file, the line
// and the key, and keeps its default; a file that is not TOML at all gives
// one line and every default.
services::PlayerSettings read_settings(const std::filesystem::path& file, std::ostream& warnings);

// Writes the settings atomically (a new file beside it, flushed to disk,
// renamed over it), making the folder when needed. False with the reason in
// `error` when it cannot; the old file is then as it was.
bool write_settings(const std::filesystem::path& file, const services::PlayerSettings& settings, std::string& error);

}  // namespace client
