/*
 * Feeds a table of faulty script lines to read_command one by one and requires a DriverError
 * containing the expected words for each. The lines are only read, yet names such as
 * DriverProbe.pick must already resolve, since messages speak of its argument type and of the
 * types of fields. A wrong result is recorded without stopping the loop, so one run shows all the
 * rows that fail.
 */
#include <gtest/gtest.h>

#include "app/driver_error.h"
#include "app/driver_script.h"

namespace {

// Misuse is found when the line is read, before anything runs; the message
// names the command, what is wrong and, for the argument shape, the usage.
TEST(DriverErrors, EachMisuseIsReportedWhenTheLineIsRead) {
    // A script line and a piece of the message it must cause. Both are C++ literals, so \" reaches
    // the parser as a plain quote and \\q as a backslash followed by q.
    struct Case {
        const char* line;
        const char* message;
    };
    // Expected texts depend on exact spelling and position. In the unterminated quote row, echo
    // takes columns 1 to 4 and the space column 5, so the quote is reported at column 6, counted
    // from 1. Quoting also counts: "3" in quotes is refused where a number is due.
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
        // quotes
        {"echo \"open", "unterminated quote starting at column 6"},
        {"expect text @Label \"a\\qb\"", "unknown escape \\q"},
    };
    for (const Case& c : cases) {
        try {
            commando::driver::read_command(c.line, nullptr);
            // Reached only when nothing was thrown. It is not caught below, as it records a
            // failure instead of throwing.
            ADD_FAILURE() << "accepted " << c.line;
        } catch (const commando::driver::DriverError& e) {
            // A substring is enough, so a row may leave out the tail of the message: frames 1.5
            // names the bad number but not the usage that follows for frames x. An exception of
            // another type passes this handler and ends the test as failed.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.line << "\n  got: " << e.what();
        }
    }
}

}  // namespace
