#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "driver/run/session.h"

namespace commando::driver {

// `commando run`: each file parsed whole, then run as a fresh launch up to
// its first failure. Prints "pass FILE" or the failure, then
// "N passed, M failed". Returns 0 when all passed, 1 when an expectation
// failed, 2 when a file could not be read or parsed or a command was misused.
// The end of a file is not an exit of the app: nothing is flushed for it, so
// a file leaves durable only what it flushed (restart-app, the game's own
// flushes). `quit` ends a file early, as passed.
int run_files(const std::vector<std::string>& files, const SessionConfig& config, std::ostream& out);

// One scenario file run in the session as `run` runs it (its failure or
// error lines, no pass line of its own beyond "pass FILE"). Returns 0 passed,
// 1 failed, 2 unreadable or misused.
int run_file_in(Session& session, const std::string& file, std::ostream& out);

// `commando drive`: one answer line per input line (ok, fail: ..., error: ...),
// never stopping at a failure; ends at end of input or on quit, with an
// orderly exit. Returns 0.
int drive(std::istream& in, std::ostream& out, const SessionConfig& config);

}  // namespace commando::driver
