// The automation face of a page that plays in real time: lines answered as
// drive answers them, the words that step time refused, and the canvas
// rectangle of the object a path names.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/run/automation.h"
#include "driver/run/modes.h"
#include "platform/engine/widgets.h"
#include "tests/driver/automation_fixture.h"

namespace {

using namespace commando::driver;
using Automation = probe::AutomationFixture;

TEST_F(Automation, AnswersAsDriveDoesAndRefusesTheWordsThatStepTime) {
    for (const char* line : {"frames 1", "wait 0.5", "await scene GamePlay", "restart-app", "crash-app",
                             "launch seed 2"})
        EXPECT_EQ(automation_answer(*session, line).rfind("error: ", 0), 0u) << line;
    EXPECT_EQ(automation_answer(*session, "wait 0.5"), "error: wait is not for a game that plays in real time");

    // Everything else, word for word what drive answers after the same frame.
    const std::vector<std::string> lines = {
        "expect scene Main_Menu",  "expect scene GamePlay", "set pref coins 40",    "expect pref coins 40",
        "expect durable coins 40", "no-such-word 1",        "click @NoSuchObject",  "expect text \"unterminated",
        "# a comment",             "",                      "echo \"frames 1\"",
    };
    seconds(1.0 / 60);
    std::ostringstream drive_lines;
    std::istringstream in("frames 1\n" + [&] {
        std::string all;
        for (const std::string& l : lines) all += l + "\n";
        return all;
    }());
    drive(in, drive_lines, config);
    std::istringstream answers(drive_lines.str());
    std::string first;
    std::getline(answers, first);  // the frame drive ran
    for (const std::string& line : lines) {
        std::string expected;
        std::getline(answers, expected);
        EXPECT_EQ(automation_answer(*session, line), expected) << line;
    }
}

TEST_F(Automation, RectOfAPathIsWhereTheObjectIsOnTheCanvas) {
    seconds(17);  // the menu's buttons revealed
    const AutomationRect settings = automation_rect(*session, "@SettingsBtn");
    ASSERT_TRUE(settings.rect) << settings.error;
    const engine::GameObject* o = session->world().find("SettingsBtn");
    EXPECT_EQ(*settings.rect, o->get_component<engine::RectTransform>()->rect);
    EXPECT_GT(settings.rect->w, 0);

    for (const char* bad : {"@NoSuchObject", "Main_Menu.no_such_field", "@SettingsBtn/9", "not a path"}) {
        const AutomationRect r = automation_rect(*session, bad);
        EXPECT_FALSE(r.rect) << bad;
        EXPECT_EQ(r.error.rfind("error: ", 0), 0u) << bad << ": " << r.error;
    }
}

}  // namespace
