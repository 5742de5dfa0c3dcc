#pragma once

#include <span>
#include <string>
#include <vector>

#include "driver/lang/action.h"
#include "driver/lang/words.h"

namespace commando::driver {

class DriverExtensions;
class Session;

// What reading a command needs to know of the run it is for.
struct CompileContext {
    const DriverExtensions* extensions = nullptr;  // commands and hooks of the game's stand-ins
    int fps = 60;  // the run's frames per real second, which bound frames and waits
};

struct Statement {
    Action action;
    bool acting = false;  // changes the game, as opposed to looking at it
};

// Finds the command that the words name (a built-in, `expect KIND`, or an
// extension) and reads its arguments. Throws DriverError for an unknown
// command or any misuse. words must not be empty.
Statement compile_statement(std::span<const Word> words, const CompileContext& context);

// Runs a statement; a tool error raised while it runs (an unknown handler
// behind a button, a value of the wrong kind) comes back as an error outcome.
Outcome execute(Session& session, const Statement& statement);

// Every command's usage, built-ins first, for help texts.
std::vector<std::string> command_usages(const DriverExtensions* extensions);

}  // namespace commando::driver
