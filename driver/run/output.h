#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "driver/run/outcome.h"

namespace commando::driver {

// The lines that run and drive print.

// run
std::string pass_line(std::string_view file);
std::string fail_line(std::string_view file, int line, std::string_view command, const Outcome& outcome);
std::string error_line(std::string_view file, int line, std::string_view message);
std::string unreadable_line(std::string_view file, std::string_view reason);
std::string summary_line(std::size_t passed, std::size_t failed);

// drive: exactly one line per input line
std::string answer_line(std::string_view command, const Outcome& outcome);
std::string error_answer(std::string_view message);

// "COMMAND: expected X, got Y"
std::string failure_text(std::string_view command, const Outcome& outcome);

// A value on one line: backslashes and newlines escaped as \\ and \n.
std::string one_line(std::string_view value);

}  // namespace commando::driver
