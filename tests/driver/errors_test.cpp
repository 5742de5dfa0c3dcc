/*
 * Gives single script lines to read_command and checks which are refused and how, with no session
 * or scene behind them. A refusal arrives as a thrown DriverError. The first test requires one for
 * each row and looks for a piece of text in its message; the second only notes whether one was
 * thrown and compares that with the table, at several frame rates.
 */
#include <gtest/gtest.h>

#include "driver/lang/error.h"
#include "driver/lang/script.h"

namespace {

// Misuse is found when the line is read, before anything runs; the message
// names the command, what is wrong and, for the argument shape, the usage.
TEST(DriverErrors, EachMisuseIsReportedWhenTheLineIsRead) {
    // message is a piece of the full text and may leave out the usage at its end, so rows can
    // check just the part that matters to them.
    struct Case {
        const char* line;
        const char* message;
    };
    // The order follows the reading of a line: the command word, then the class and member, then
    // the arguments and their values. Quotes make a word into text, so "3" is no number and
    // "frames" no command. A week is 7 * 86400 = 604800 s, or 36288000 frames at 60 fps, which
    // makes 36288001 the first count refused.
    const Case cases[] = {
        // unknown command
        {"fly", "unknown command \"fly\""},
        {"\"frames\" 1", "unknown command \"frames\""},
        {"set colour 1", "unknown command \"set colour\""},
        {"set", "set: missing pref|field|slider"},
        {"expect", "expect: missing what to expect"},
        {"expect sunshine", "unknown command \"expect sunshine\""},
        {"kit kill 1", "unknown command \"kit\""},
        {"sdk store initialized", "unknown command \"sdk\""},
        {"expect ad video 1", "unknown command \"expect ad\""},
        // unknown class, field, handler
        {"call Nope.run", "call: unknown class \"Nope\""},
        {"call DriverProbe.fly", "call: unknown handler \"DriverProbe.fly\""},
        {"call DriverProbe", "call: bad handler \"DriverProbe\", expected Class.handler"},
        {"expect field DriverProbe.colour 1", "expect field: unknown field \"DriverProbe.colour\""},
        {"click Nope.button", "click: unknown class \"Nope\""},
        // missing and extra arguments
        {"frames", "frames: missing N (usage: frames N)"},
        {"frames 1 2", "frames: extra argument \"2\" (usage: frames N)"},
        {"expect color @Label 1 0 0", "expect color: missing A (usage: expect color PATH R G B A)"},
        {"call DriverProbe.pick", "call: missing INT: DriverProbe.pick takes an int"},
        {"call DriverProbe.press 3", "call: extra argument \"3\": DriverProbe.press takes no argument"},
        {"restart-app now", "restart-app: extra argument \"now\""},
        // bad numbers and values
        {"frames x", "frames: bad number \"x\" for N (a whole number) (usage: frames N)"},
        {"frames 1.5", "frames: bad number \"1.5\" for N"},
        {"frames \"3\"", "frames: bad number \"3\" for N"},
        {"frames -1", "frames: N must not be negative, got -1"},
        {"wait soon", "wait: bad number \"soon\" for S"},
        // time past a simulated week (at the default 60 fps)
        {"frames 36288001", "frames: N must be at most 36288000 (a week at 60 fps), got 36288001 (usage: frames N)"},
        {"frames 2147483647", "frames: N must be at most 36288000 (a week at 60 fps), got 2147483647"},
        {"wait 604800.5", "wait: S must be at most 604800 (a week), got 604800.5 (usage: wait S)"},
        {"wait 1e300", "wait: S must be at most 604800 (a week), got 1e+300"},
        {"await scene Probe 1e9", "await scene: S must be at most 604800 (a week), got 1e+09"},
        {"call DriverProbe.pick many", "call: bad number \"many\" for INT"},
        {"set pref coins lots", "set pref: bad number \"lots\" for INT or \"TEXT\""},
        {"expect pref coins lots", "expect pref: bad number \"lots\" for INT, \"TEXT\" or absent"},
        {"set field DriverProbe.armed 1", "set field: bad value \"1\" for a bool field (true or false)"},
        {"set field DriverProbe.presses 1.5", "set field: bad number \"1.5\" for VALUE"},
        // paths of the wrong kind
        {"set field DriverProbe.panel x", "set field: PATH must name an int, float, bool or string field"},
        {"expect shown DriverProbe.presses", "expect shown: PATH must name an object; \"DriverProbe.presses\" is an int field"},
        {"expect shown-count @Items 1", "expect shown-count: PATH must name an array field"},
        {"expect field DriverProbe.items 1", "expect field: \"DriverProbe.items\" is an array"},
        {"click DriverProbe.presses/0", "click: \"DriverProbe.presses\" is an int field; only objects have children"},
        // key names the game does not read
        {"key down", "key down: missing NAME (usage: key down NAME)"},
        {"key down \"\"", "key down: unknown key \"\" (Escape, Forward, Back, Left, Right, Run, Fire, Reload, Grenade, Heal, Switch)"},
        {"key up jump", "key up: unknown key \"jump\""},
        {"key down escape", "key down: unknown key \"escape\""},
        // quotes
        {"echo \"open", "unterminated quote starting at column 6"},
        {"expect text @Label \"a\\qb\"", "unknown escape \\q"},
    };
    for (const Case& c : cases) {
        try {
            // The empty options leave the frame rate at its default, on which the frame limits in
            // the table rest.
            commando::driver::read_command(c.line, {});
            // Reached only when nothing was thrown. The failure is recorded without leaving the
            // loop, so one run shows each row that was wrongly accepted.
            ADD_FAILURE() << "accepted " << c.line;
        } catch (const commando::driver::DriverError& e) {
            // Searching for the text instead of comparing the whole keeps the shorter rows valid,
            // and the full message is printed when the search fails.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.line << "\n  got: " << e.what();
        }
    }
}

// The week is counted in frames at the run's own rate, and is itself allowed.
TEST(DriverErrors, TimeIsBoundedByAWeekAtTheRunsFrameRate) {
    // accepted tells whether the line should be read without an error at the given rate.
    struct Case {
        int fps;
        const char* line;
        bool accepted;
    };
    // The frame limit grows with the rate: 604800 at 1 fps and 604800000 at 1000 fps, each tried
    // with the last value allowed and the first one past it. The limit in seconds does not depend
    // on the rate, so 604800 is allowed at both ends.
    const Case cases[] = {
        {60, "frames 36288000", true},   {1, "frames 604800", true},  {1, "frames 604801", false},
        {1000, "frames 604800000", true}, {1000, "frames 604800001", false},
        {1, "wait 604800", true},        {1000, "await scene Probe 604800", true},
    };
    for (const Case& c : cases) {
        // Stays true unless the read below throws, so it must be set again for each row.
        bool accepted = true;
        try {
            // The second option is the frame rate, which the reader needs to turn a week into a
            // number of frames.
            commando::driver::read_command(c.line, {nullptr, c.fps});
        } catch (const commando::driver::DriverError&) {
            accepted = false;
        }
        // The rate is part of the message because the same count can be right at one rate and too
        // large at another.
        EXPECT_EQ(accepted, c.accepted) << c.line << " at " << c.fps << " fps";
    }
}

}  // namespace
