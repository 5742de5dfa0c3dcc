#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "driver/run/session.h"

namespace commando::driver {

// Play: the game in a window; Text: the game in the terminal; Screenshot:
// one rendered frame written as a PNG.
// Version, ResetSettings and CheckMaps answer and exit.
enum class Mode { Play, Text, Screenshot, Run, Drive, Help, Version, ResetSettings, CheckMaps };

// The program's arguments as given; what was not given stays empty, so that
// each mode can pick its own default.
struct CommandLine {
    Mode mode = Mode::Play;
    std::optional<std::filesystem::path> prefs;
    std::optional<std::uint32_t> seed;
    std::optional<int> fps;
    std::optional<std::string> platform;
    std::optional<bool> ads_auto;
    std::optional<bool> store_auto;
    bool log = false;
    bool window = false;      // run and drive: in the game's window
    bool fullscreen = false;  // the game's window covers the screen
    std::optional<std::string> screenshot;  // the PNG to write
    std::optional<std::string> after;       // the scenario run before the screenshot
    std::optional<int> level;               // the mission level whose place --map replaces
    std::optional<std::filesystem::path> map;  // a map file played as that level's
    bool survival = false;                  // --map plays (or --check-maps checks) as the survival arena
    std::optional<std::filesystem::path> record;  // the window's session, written as a scenario
    std::vector<std::string> files;  // run's scenarios; --check-maps's maps
    std::string error;  // set for a misuse; nothing else is then meaningful
};

// args: the arguments after the program name. Parsed by CLI11; misuse is
// told in one line of our own words.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The session a mode starts with. run and drive use a store in memory and
// manual stand-ins unless told otherwise; the game uses the player's store
// (when there is a place for it), automatic stand-ins and the desktop's
// browser.
SessionConfig session_config(const CommandLine& line, const std::optional<std::filesystem::path>& player_prefs);

}  // namespace commando::driver
