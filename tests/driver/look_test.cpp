/*
 * Tests the two text views of a running world: render_look, which outlines what is shown, and
 * render_dump, which details one object. The probe scene gives small, exact texts for the user
 * interface, and a real level supplies enemies, pick-ups and an objective. Both views print paths
 * that scripts can use, so much of the checking concerns which path an object gets.
 */
#include <gtest/gtest.h>

#include "driver/run/session.h"
#include "driver/vocab/look.h"
#include "tests/driver/probe_scene.h"
#include "tests/gameplay/gameplay_fixture.h"

namespace {

using commando::driver::Session;

TEST(DriverLook, ShowsTheShownUiWithCaptionsTextsAndClickPaths) {
    Session session(probe::probe_config());
    // A value other than the usual 1 shows that the header reads the world's time scale.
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
    // Now two objects are called PressBtn. The first keeps the plain path, while this one is named
    // by its place in the parent: children count from 0, so the second child of Panel is @Panel/1.
    // Making it clickable is needed too, since LockedBtn had no click path before.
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
        // The third child of Canvas is inactive and absent from the look above, but a dump still
        // describes it and lists its children.
        engine::GameObject& hidden = *session.world().find("Canvas")->child(2);
        const std::string dump = commando::driver::render_dump(session.world(), hidden);
        EXPECT_NE(dump.find("active self no, in hierarchy no"), std::string::npos) << dump;
        EXPECT_NE(dump.find("children 0 \"HiddenBtn\""), std::string::npos) << dump;
        EXPECT_NE(dump.find("path @Canvas/2"), std::string::npos) << dump;  // hidden: reached through its parent
    }
    const std::string probe = commando::driver::render_dump(session.world(), *session.world().find("Probe"));
    EXPECT_NE(probe.find("components DriverProbe, AudioSource (\"Shot\", played 0)"), std::string::npos) << probe;
}

using DriverLookInALevel = commando::testing::GameplayTest;

// Wrapping both texts in line breaks makes the match cover a whole line, the first and last
// included; a line that merely contains the wanted text is not enough.
bool has_line(const std::string& look, const std::string& line) {
    return ("\n" + look + "\n").find("\n" + line + "\n") != std::string::npos;
}

TEST_F(DriverLookInALevel, ListsEachLivingEnemyOfThePackThenTheShownObjectiveAndThePickups) {
    play_level(3);
    // Read before any kill, so that the later kill(enemies - 1) covers those left after the first.
    const int enemies = handler().totalEnemies;
    // 10 m west and 15 m south of the third soldier of the first pack, facing north.
    const engine::Vec3 soldier = world().find("EnemiesPack0")->child(2)->position;
    // The soldier is then 10 to the left and 15 ahead: the square root of 100 + 225 is about
    // 18.03, shown as 18 m and ahead-left.
    player().game_object().position = {soldier.x + 10, 0, soldier.z - 15};
    player().set_look(0, 0);
    std::string look = commando::driver::render_look(world());
    EXPECT_TRUE(has_line(look, "@EnemiesPack0/2 18 m ahead-left")) << look;
    EXPECT_NE(look.find("\nhealth @"), std::string::npos) << look;
    EXPECT_EQ(look.find("objective"), std::string::npos) << look;  // hidden until the packs are down

    kill(1);  // the first soldier of the pack
    look = commando::driver::render_look(world());
    // The trailing space ends the index, so @EnemiesPack0/0 can't match a longer number. The
    // others keep their indices when one dies: the second soldier is still /1.
    EXPECT_EQ(look.find("@EnemiesPack0/0 "), std::string::npos) << look;
    EXPECT_NE(look.find("@EnemiesPack0/1 "), std::string::npos) << look;

    kill(enemies - 1);
    look = commando::driver::render_look(world());
    EXPECT_EQ(look.find("@EnemiesPack"), std::string::npos) << look;
    EXPECT_NE(look.find("\nobjective @Tank "), std::string::npos) << look;
    // Compares positions in the text: the objective is listed before the health pick-up.
    EXPECT_LT(look.find("\nobjective @Tank "), look.find("\nhealth @")) << look;
}

}  // namespace
