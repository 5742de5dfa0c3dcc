#include <gtest/gtest.h>

#include "driver/run/session.h"
#include "driver/vocab/look.h"
#include "tests/driver/probe_scene.h"

namespace {

using commando::driver::Session;

TEST(DriverLook, ShowsTheShownUiWithCaptionsTextsAndClickPaths) {
    Session session(probe::probe_config());
    session.world().set_time_scale(0.5);
    EXPECT_EQ(commando::driver::render_look(session.world()),
              "scene Probe, time scale 0.5\n"
              "Canvas \"Probe screen\"\n"
              "  Panel \"Main\"\n"
              "    PressBtn text \"Press\" [click @PressBtn]\n"
              "    LockedBtn text \"Locked\"\n"
              "    Label text \"Hello\"\n"
              "  Volume\n"
              "  Unbound [click @Unbound]");

    // A name that several objects share is clicked through a parent found by name.
    engine::GameObject& twin = *session.world().find("LockedBtn");
    twin.set_name("PressBtn");
    twin.get_component<engine::Button>()->clickable = true;
    const std::string look = commando::driver::render_look(session.world());
    EXPECT_NE(look.find("PressBtn text \"Press\" [click @PressBtn]"), std::string::npos) << look;
    EXPECT_NE(look.find("PressBtn text \"Locked\" [click @Panel/1]"), std::string::npos) << look;
}

TEST(DriverLook, DumpShowsOneObjectsState) {
    Session session(probe::probe_config());
    EXPECT_EQ(commando::driver::render_dump(session.world(), *session.world().find("PressBtn")),
              "object \"PressBtn\", tag \"Untagged\", layer 0, path @PressBtn\n"
              "active self yes, in hierarchy yes\n"
              "components RectTransform (0,0 100x40), Text, Button\n"
              "text \"Press\", colour 1 1 1 1\n"
              "clickable yes, calls DriverProbe.press\n"
              "children none");
    {
        engine::GameObject& hidden = *session.world().find("Canvas")->child(2);
        const std::string dump = commando::driver::render_dump(session.world(), hidden);
        EXPECT_NE(dump.find("active self no, in hierarchy no"), std::string::npos) << dump;
        EXPECT_NE(dump.find("children 0 \"HiddenBtn\""), std::string::npos) << dump;
        EXPECT_NE(dump.find("path @Canvas/2"), std::string::npos) << dump;  // hidden: reached through its parent
    }
    const std::string probe = commando::driver::render_dump(session.world(), *session.world().find("Probe"));
    EXPECT_NE(probe.find("components DriverProbe, AudioSource (\"Shot\", played 0)"), std::string::npos) << probe;
}

}  // namespace
