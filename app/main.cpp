// commando: the game for a player, and the scenario driver (run, drive).
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/help_text.h"
#include "app/map_modes.h"
#include "app/settings_modes.h"
#include "app/terminal_mode.h"
#include "app/window_modes.h"
#include "driver/run/modes.h"
#include "driver/vocab/extensions.h"
#include "platform/combat/level_map.h"
#include "scenes/launch.h"

namespace {

using namespace commando::driver;

int run_commando(int argc, char** argv);

}  // namespace

// A folder that cannot be examined (a parent without permission, a loop of
// links, a name too long) stops the program with one line, never an abort.
int main(int argc, char** argv) {
    try {
        return run_commando(argc, argv);
    } catch (const std::filesystem::filesystem_error& e) {
        const std::string where = e.path1().empty() ? std::string("a folder") : e.path1().string();
        std::cerr << "commando: " << where << ": " << e.code().message() << "\n";
        return 2;
    }
}

namespace {

int run_commando(int argc, char** argv) {
    const CommandLine line = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << "commando: " << line.error << " (see commando --help)\n";
        return 2;
    }
    if (line.mode == Mode::Help) {
        std::cout << program_help();
        return 0;
    }
    if (line.mode == Mode::Version) {
        std::cout << "commando " << COMMANDO_VERSION << "\n";
        return 0;
    }
    if (line.mode == Mode::CheckMaps) return check_maps(line, std::cout);
    if (line.mode == Mode::ResetSettings) return reset_settings(std::cout, std::cerr);
    DriverExtensions extensions;
    register_game_extensions(extensions);
    SessionConfig config = session_config(line, commando::default_prefs_path());
    config.extensions = &extensions;
    if (line.mode == Mode::Run || line.mode == Mode::Drive) attach_window(config, line.window);
    // A person at the keyboard or in the window plays for real, in every
    // launch of the run (a restart included).
    if (line.mode == Mode::Text || line.mode == Mode::Play) config.launch.combat_start = combat::CombatStart::AtOnce;
    if (line.level) play_map_as_level(config, *line.level, *line.map);
    if (line.survival) play_map_as_survival(config, *line.map);
    if (line.map && !line.level && !line.survival) play_map_as_own_mission(config, *line.map);
    // The window plays with the player's settings; only its Settings panel writes them.
    if (line.mode == Mode::Play) config.launch.settings = player_settings(std::cerr);
    try {
        switch (line.mode) {
            case Mode::Run: return run_files(line.files, config, std::cout);
            case Mode::Drive: return drive(std::cin, std::cout, config);
            case Mode::Text: return play(std::cin, std::cout, config, isatty(STDIN_FILENO) != 0);
            case Mode::Play: {
                client::WindowOptions options;
                options.fullscreen = line.fullscreen;
                return play_in_window(config, options, std::cerr);
            }
            case Mode::Screenshot: return screenshot_mode(config, line.after, *line.screenshot, std::cout, std::cerr);
            case Mode::Help:
            case Mode::Version:
            case Mode::ResetSettings:
            case Mode::CheckMaps: break;
        }
    } catch (const commando::StoreOpenError& e) {
        // Another process holds the store, or a disk or permission error
        // stopped it: refuse rather than share or lose the player's progress.
        std::cerr << "commando: " << e.what() << "\n";
        return 2;
    } catch (const combat::MapError& e) {
        // A level map is missing or broken: no level may run on it.
        std::cerr << "commando: " << e.what() << "\n";
        return 2;
    }
    return 0;
}

}  // namespace
