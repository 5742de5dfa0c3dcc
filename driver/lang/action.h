#pragma once

#include <functional>

#include "driver/lang/args.h"
#include "driver/run/outcome.h"

namespace commando::driver {

class Session;

// A command made ready to run: its words were read and checked when the line
// was parsed; running it acts on the session and reports how it went.
using Action = std::function<Outcome(Session&)>;

// Reads a command's words (misuse throws, through the ArgReader) and returns
// what running it does.
using Compiler = std::function<Action(ArgReader&)>;

}  // namespace commando::driver
