/*
 * Shared helpers for testing a set of extension words, either by reading lines alone or by running
 * them in the real game. words_of builds a table from a registration function given as a template
 * argument; expect_misuse needs only that table, while GameWithWords also starts a session on it.
 */
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "driver/lang/error.h"
#include "driver/lang/script.h"
#include "driver/run/session.h"
#include "driver/vocab/extensions.h"
#include "tests/driver/probe_scene.h"

namespace probe {

// A line an extension must refuse when it is read, and part of the message.
struct MisuseCase {
    // A fragment suffices, since it is searched for in the message.
    const char* line;
    const char* message;
};

inline void expect_misuse(const commando::driver::DriverExtensions& extensions, std::span<const MisuseCase> cases) {
    for (const MisuseCase& c : cases) {
        // No session exists here, so an error can only come from reading the line. A wrongly
        // accepted line is recorded without ending the loop, and the remaining cases are still
        // tried.
        try {
            commando::driver::read_command(c.line, {&extensions});
            ADD_FAILURE() << "accepted " << c.line;
        } catch (const commando::driver::DriverError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.line << "\n  got: " << e.what();
        }
    }
}

inline void expect_fail(const commando::driver::Outcome& o, const std::string& expected, const std::string& got) {
    EXPECT_EQ(o.kind, commando::driver::Outcome::Kind::Fail) << o.message;
    EXPECT_EQ(o.expected, expected);
    EXPECT_EQ(o.got, got);
}

template <void (*Register)(commando::driver::DriverExtensions&)>
commando::driver::DriverExtensions words_of() {
    commando::driver::DriverExtensions extensions;
    Register(extensions);
    return extensions;
}

// The real game on a fresh store, with the words that one side registers.
template <void (*Register)(commando::driver::DriverExtensions&)>
class GameWithWords : public ::testing::Test {
protected:
    GameWithWords() : session_(config()) {}

    commando::driver::SessionConfig config() {
        commando::driver::SessionConfig c;
        c.extensions = &ext_;
        return c;
    }

    commando::driver::Outcome run(const std::string& line) { return run_line(session_, line); }

    // Must stay declared before session_: members are built in declaration order, and config()
    // passes this table's address to the session's constructor.
    const commando::driver::DriverExtensions ext_ = words_of<Register>();
    commando::driver::Session session_;
};

}  // namespace probe
