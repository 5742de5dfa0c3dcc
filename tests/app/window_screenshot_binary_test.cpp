// A picture that cannot be written is an error naming the file and the
// reason, from the --screenshot option (status 2) and from the driver's
// screenshot command alike. Named Window*: it needs a display.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>

#include "shell_run.h"
#include "tests/client/display_expected.h"
#include "tests/platform/temp_dir.h"

namespace {

// Joins the parts (appended: GCC 12 sees false overflows in chains of +).
std::string joined(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const std::string_view p : parts) out.append(p);
    return out;
}

TEST(WindowScreenshotBinary, AFailedWriteIsAnErrorLineAndStatusTwo) {
    if (!std::getenv("DISPLAY")) { SKIP_OR_FAIL_WITHOUT_DISPLAY("no display (DISPLAY is unset)"); }
    const testing_support::TempDir dir;
    const std::string reason = "cannot write /dev/full: it is a character device, not a regular file; it is left as it is";

    const auto option = commando::testing::run_shell(joined({COMMANDO_BINARY, " --screenshot /dev/full 2>&1"}));
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.out, joined({"commando: ", reason, "\n"}));

    const std::string script = (dir / "shot.scn").string();
    std::ofstream(script) << "frames 1\nscreenshot /dev/full\n";
    const auto command = commando::testing::run_shell(joined({COMMANDO_BINARY, " run ", script, " 2>&1"}));
    EXPECT_EQ(command.status, 2) << command.out;
    EXPECT_NE(command.out.find(joined({script, ":2: error: screenshot /dev/full: ", reason, "\n"})), std::string::npos)
        << command.out;
}

}  // namespace
