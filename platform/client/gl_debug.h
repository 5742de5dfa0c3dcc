#pragma once

#include <cstdint>
#include <string>

// GL errors as the driver reports them through KHR_debug, so that a test or
// a debug build sees every one without a glGetError after each call.
namespace client::gl {

// Starts collecting the current context's error reports (it should be a
// debug context). False when the context cannot report them.
bool watch_errors();

// The errors reported since the process started, and the last one's text.
std::uint64_t error_count();
std::string last_error();

}  // namespace client::gl
