/*
 * Checks how field paths such as DriverProbe.items[1] and object paths such as @Canvas/0 are read
 * and then looked up. Bad text, an unknown class or an unknown field makes parse_path throw
 * DriverError; a well-formed path that leads nowhere throws nothing and comes back from
 * resolve_object or read_path with the reason in missing. The two table tests match messages as
 * substrings, so wording around the listed part may change freely. Tests that need a world launch
 * the probe scene in a session of their own.
 */
#include <gtest/gtest.h>

#include "driver/lang/error.h"
#include "driver/lang/paths.h"
#include "tests/driver/probe_scene.h"

namespace {

using commando::driver::DriverError;
using commando::driver::parse_path;
using commando::driver::Session;

// No session is opened here, so class names, field names and array use are checked without a
// world.
TEST(DriverPaths, RefusesBadPathsWhenParsed) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"", "empty path"},
        {"@", "missing object name"},
        {"Probe", "expected Class.field or @Name"},
        {".presses", "expected Class.field or @Name"},
        {"DriverProbe.", "expected Class.field or @Name"},
        {"NoSuchClass.x", "unknown class \"NoSuchClass\""},
        {"DriverProbe.nope", "unknown field \"DriverProbe.nope\""},
        {"DriverProbe.items[x]", "bad index \"x\""},
        {"DriverProbe.items[-1]", "bad index \"-1\""},
        {"DriverProbe.items[]", "bad index"},
        {"DriverProbe.items[1", "bad index"},
        {"DriverProbe.presses[0]", "is an int field, not an array"},
        {"DriverProbe.presses/0", "only objects have children"},
        {"@Canvas/", "missing child number"},
        {"@Canvas//1", "missing child number"},
        {"@Canvas/a", "bad child number \"a\""},
        {"@Canvas/+1", "bad child number"},
    };
    for (const Case& c : cases) {
        try {
            parse_path(c.path);
            // ADD_FAILURE does not leave the test, so the remaining cases still run after a
            // wrongly accepted path.
            ADD_FAILURE() << "accepted " << c.path;
        } catch (const DriverError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.path << ": " << e.what();
        }
    }
}

// Each path against the probe scene: the object it reaches, or part of why
// it reaches none.
TEST(DriverPaths, ResolvesToObjectsOrSaysWhatIsMissing) {
    Session session(probe::probe_config());
    struct Case {
        const char* path;
        const char* object;   // name, or null when missing
        const char* missing;  // part of the reason
    };
    // Child numbers and array indices count from 0 in build order: in @Canvas/0/2, child 0 of
    // Canvas is Panel and child 2 of Panel is Label. The items array has four entries, the last
    // one null, so items[3] is empty while items[4] is out of range.
    const Case cases[] = {
        {"@PressBtn", "PressBtn", ""},
        {"@Canvas/0", "Panel", ""},
        {"@Canvas/0/2", "Label", ""},
        {"@Canvas/1/1", "Item1", ""},  // hidden objects are reached through their parent
        {"DriverProbe.panel", "Panel", ""},
        {"DriverProbe.panel/1", "LockedBtn", ""},
        {"DriverProbe.label", "Label", ""},  // a component field stands for its object
        {"DriverProbe.instance", "Probe", ""},
        {"DriverProbe.items[2]", "Item2", ""},
        {"DriverProbe.items[1]", "Item1", ""},
        {"@HiddenBtn", nullptr, "no active object named \"HiddenBtn\""},
        {"@Item1", nullptr, "no active object named \"Item1\""},
        {"@Canvas/9", nullptr, "\"Canvas\" has 5 children, no child 9"},
        {"@Label/0", nullptr, "\"Label\" has 0 children, no child 0"},
        {"DriverProbe.nothing", nullptr, "DriverProbe.nothing is empty"},
        {"DriverProbe.items[3]", nullptr, "DriverProbe.items[3] is empty"},
        {"DriverProbe.items[4]", nullptr, "DriverProbe.items has 4 entries"},
    };
    for (const Case& c : cases) {
        const auto found = commando::driver::resolve_object(session.world(), parse_path(c.path));
        if (c.object) {
            // Has to be an ASSERT, because the next line dereferences the object.
            ASSERT_NE(found.object, nullptr) << c.path << ": " << found.missing;
            EXPECT_EQ(found.object->name(), c.object) << c.path;
        } else {
            EXPECT_EQ(found.object, nullptr) << c.path;
            EXPECT_NE(found.missing.find(c.missing), std::string::npos) << c.path << ": " << found.missing;
        }
    }
}

TEST(DriverPaths, FieldsNeedALiveInstanceButStaticFieldsDoNot) {
    Session session(probe::probe_config());
    session.world().destroy(*session.world().find("Probe"));
    // A frame passes between the destroy and the read, so this test does not settle what a lookup
    // in the same frame gives.
    session.run_frames(1);
    const auto lookup = commando::driver::read_path(session.world(), parse_path("DriverProbe.presses"));
    EXPECT_EQ(lookup.missing, "no live DriverProbe");
    // Set after the session has launched, because launch_probe puts level back to 0.
    probe::DriverProbe::level = 4;
    const auto level = commando::driver::read_path(session.world(), parse_path("DriverProbe.level"));
    EXPECT_EQ(level.missing, "");
    // std::get throws if the value holds another type, so this also checks that the field is read
    // as an int.
    EXPECT_EQ(std::get<int>(level.value), 4);
}

}  // namespace
