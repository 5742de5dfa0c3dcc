#pragma once

#include <istream>
#include <ostream>

#include "driver/run/session.h"

namespace commando::driver {

// `commando`: the game for a player, the drive session made friendly: the
// screen after each command that acts, values shown as they are, a help
// command, and a prompt when interactive. Ends with an orderly exit at the
// end of input, on quit, or at SIGINT or SIGTERM (which also end the wait for
// a line on the process's standard input).
int play(std::istream& in, std::ostream& out, const SessionConfig& config, bool interactive);

}  // namespace commando::driver
