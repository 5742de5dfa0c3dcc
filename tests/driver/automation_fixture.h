#pragma once

// The real game on a fresh store as a page that plays in real time sees
// it: its own clock steps the frames, and lines are answered through the
// automation face.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/run/automation.h"
#include "driver/run/session.h"
#include "driver/vocab/extensions.h"

namespace probe {

class AutomationFixture : public testing::Test {
protected:
    commando::driver::DriverExtensions extensions;
    commando::driver::SessionConfig config;
    std::unique_ptr<commando::driver::Session> session;

    void SetUp() override {
        commando::driver::register_game_extensions(extensions);
        config.extensions = &extensions;
        session = std::make_unique<commando::driver::Session>(config);
    }
    // The page's own clock: real frames between the lines.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) session->world().step(1.0 / 60);
    }
    std::string run(const std::string& line) { return commando::driver::automation_answer(*session, line); }
};

}  // namespace probe
