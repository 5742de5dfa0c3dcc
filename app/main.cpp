// commando: the game for a player, and the scenario driver (run, drive).
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/driver_extensions.h"
#include "app/driver_modes.h"
#include "app/help_text.h"
#include "app/player_prefs_path.h"

namespace {

using namespace commando::driver;

// The store opens its file in place; give it a directory to open it in.
void prepare_player_directory(const SessionConfig& config) {
    if (!config.prefs_path || !config.prefs_path->has_parent_path()) return;
    std::error_code ec;
    std::filesystem::create_directories(config.prefs_path->parent_path(), ec);
    if (ec)
        std::cerr << "commando: cannot create " << config.prefs_path->parent_path() << ": " << ec.message() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    const CommandLine line = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!line.error.empty()) {
        std::cerr << "commando: " << line.error << " (see commando --help)\n";
        return 2;
    }
    if (line.mode == Mode::Help) {
        std::cout << program_help();
        return 0;
    }
    DriverExtensions extensions;
    register_game_extensions(extensions);
    SessionConfig config = session_config(line, player_prefs_path());
    config.extensions = &extensions;
    switch (line.mode) {
        case Mode::Run: return run_files(line.files, config, std::cout);
        case Mode::Drive: return drive(std::cin, std::cout, config);
        case Mode::Play:
            if (!config.prefs_path) std::cerr << "commando: no home directory; progress is kept for this run only\n";
            prepare_player_directory(config);
            return play(std::cin, std::cout, config, isatty(STDIN_FILENO) != 0);
        case Mode::Help: break;
    }
    return 0;
}
