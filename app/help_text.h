#pragma once

#include <string>

namespace commando::driver {

class DriverExtensions;

// `commando --help`: how to start the game, run and drive.
std::string program_help();

// The commands a session takes, for the game's `help`.
std::string commands_help(const DriverExtensions* extensions);

}  // namespace commando::driver
