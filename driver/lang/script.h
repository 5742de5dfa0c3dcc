#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/lang/statement.h"

namespace commando::driver {

// One command line made ready to run.
struct Command {
    std::string text;  // as written, for messages
    Statement statement;
};

// Reads one line: nullopt for a blank or comment-only line. Throws
// DriverError for a line that cannot be parsed.
std::optional<Command> read_command(std::string_view raw, const CompileContext& context);

struct ScriptLine {
    int number = 0;
    Command command;
};

struct ScriptProblem {
    int number = 0;
    std::string message;
};

// A whole scenario file, parsed before any of it runs. A file with problems
// does not run at all; every bad line is listed.
struct Script {
    std::vector<ScriptLine> lines;
    std::vector<ScriptProblem> problems;
};

Script parse_script(std::istream& in, const CompileContext& context);

}  // namespace commando::driver
