// The scenario driver on any bytes: the input is a scenario file, read and
// run as `commando run` runs one, on a fresh game with its store in memory.
// Whatever the file holds, the run ends with a pass, a failure or one error
// line per bad line, and an exit status that agrees with its summary; no
// exception escapes and nothing crashes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "driver/run/modes.h"
#include "driver/vocab/extensions.h"
#include "tests/platform/temp_dir.h"

namespace {

using commando::driver::DriverExtensions;
using commando::driver::SessionConfig;

// Frames one input may run in all, launches together: a few minutes of game
// time at 60 fps, enough for the seed scenarios, and a bound on how long a
// file of `frames` lines can spin.
constexpr std::uint64_t kFrameBudget = 12000;

DriverExtensions game_words() {
    DriverExtensions extensions;
    commando::driver::register_game_extensions(extensions);
    return extensions;
}

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

[[noreturn]] void broken(const char* what, const std::string& output) {
    std::fprintf(stderr, "scenario_fuzz: %s\n--- output ---\n%s\n", what, output.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing_support::TempDir scratch;
    static const DriverExtensions extensions = game_words();

    const std::string file = (scratch / "input.scn").string();
    testing_support::write_file(file, std::string(reinterpret_cast<const char*>(data), size));
    SessionConfig config;
    config.extensions = &extensions;
    config.frame_budget = kFrameBudget;
    std::ostringstream out;
    const int status = commando::driver::run_files({file}, config, out);

    const std::string output = out.str();
    const bool passed = ends_with(output, "\n1 passed, 0 failed\n");
    const bool failed = ends_with(output, "\n0 passed, 1 failed\n");
    if (!passed && !failed) broken("the run did not end with its summary line", output);
    if ((status == 0) != passed || status < 0 || status > 2) broken("the exit status disagrees with the summary", output);
    return 0;
}
