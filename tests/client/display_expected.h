#pragma once

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace client_test {

// Whether the run promises a display with OpenGL (the test command and CI
// set COMMANDO_EXPECT_DISPLAY=1): a window test that finds none then fails
// instead of skipping.
inline bool display_expected() {
    const char* expected = std::getenv("COMMANDO_EXPECT_DISPLAY");
    return expected && std::strcmp(expected, "1") == 0;
}

}  // namespace client_test

// Skips the test for want of a display or of OpenGL, or fails it where one
// is expected; written in braces after its `if`. `why` may stream:
//   if (!gl.ready()) { SKIP_OR_FAIL_WITHOUT_DISPLAY("no GL: " << gl.error()); }
#define SKIP_OR_FAIL_WITHOUT_DISPLAY(why)  \
    if (client_test::display_expected()) { \
        GTEST_FAIL() << why;               \
    } else {                               \
        GTEST_SKIP() << why;               \
    }                                      \
    static_assert(true)
