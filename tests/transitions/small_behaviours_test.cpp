/*
 * Checks the small behaviours that write mission briefings, turn a model under the pointer and
 * copy counter texts into widgets. Each group builds its objects in a registered scene, loads it
 * at once and then steps the world, because the behaviours act only from their first frame on. The
 * expectations are about frame timing as much as about values: when a text appears, which physics
 * step applies torque and how late a display may be.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/combat/combat_kit.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "progress/keys.h"
#include "scenes/launch.h"
#include "transitions/AmmoBullets.h"
#include "transitions/AutoText.h"
#include "transitions/PlayerHealth.h"
#include "transitions/Rotator.h"
#include "transitions/hud_counters.h"

namespace commando {
namespace {

// Marks a widget nobody has written to, so an unchanged text can be told from an emptied one.
constexpr const char* kSceneText = "Scene text";

TEST(AutoText, WritesTheBriefingOfTheSelectedMissionOnItsFirstFrame) {
    struct Case {
        // An absent key and a stored 0 take different paths through the store, though both must
        // leave the widget alone.
        std::optional<int> selected;  // empty: the key is absent
        std::string expected;
    };
    const Case cases[] = {
        {1,
         "- There are 2 groups of Enemies.\n- Each group cosnsist of 5 Terrorist.\n- Commandor Kill all 10 "
         "terrorists."},
        {3,
         "- This time enemies brought a TANK to destroy us.\n- You will initiate a bomb in TANK. \n- But first "
         "finish all terrorists."},
        {10, "commandor this is difficult mission \n Go and kill all terrorists."},
        {11, "Clear the base camp from all terroists"},
        {14, "Mission Impossible \n Commandor you have to do it."},
        {std::nullopt, kSceneText},
        {0, kSceneText},
        {15, kSceneText},
        {-1, kSceneText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected ? std::to_string(*c.selected) : "absent");
        // A new world for each case keeps a stored selection from reaching the next one, which
        // matters for the absent key.
        engine::World world;
        if (c.selected) world.store().set_int(keys::Selected_Level, *c.selected);
        world.register_scene("S", [](engine::World& w) {
            engine::GameObject& dialog = w.create_object("ObjectiveDailoug");
            auto& text = dialog.add_component<engine::Text>(kSceneText);
            dialog.add_component<AutoText>().objectiveText = &text;
        });
        world.load_scene_now("S");
        auto* text = world.find("ObjectiveDailoug")->get_component<engine::Text>();
        EXPECT_EQ(text->text, kSceneText);  // not before its first frame
        world.step(1.0 / 60);
        EXPECT_EQ(text->text, c.expected);
    }
}

class RotatorTest : public ::testing::Test {
protected:
    engine::World world;
    engine::RigidBody* body = nullptr;

    void SetUp() override {
        world.register_scene("S", [](engine::World& w) {
            engine::GameObject& model = w.create_object("Model");
            model.add_component<engine::RigidBody>();
            model.add_component<Rotator>();
        });
        world.load_scene_now("S");
        body = world.find("Model")->get_component<engine::RigidBody>();
        // Without this step the behaviour would not yet hold its body when a test begins to press.
        world.step(engine::World::kFixedStep);  // first frame: the body is found
    }
    void press() { world.input().begin_drag(*world.find("Model")); }
};

// Each world step lasts exactly one fixed step, so torque_calls can be read as a count of physics
// steps.
TEST_F(RotatorTest, PointerHeldStillStillTurnsTheBodyEveryPhysicsStepOfThePress) {
    press();
    world.step(engine::World::kFixedStep);  // the drag is noticed after this frame's physics
    EXPECT_EQ(body->torque_calls, 0);
    // The axis has not been set, so this torque comes from the constant part alone, which is why a
    // pointer held still turns the body.
    for (int i = 0; i < 3; ++i) world.step(engine::World::kFixedStep);
    EXPECT_EQ(body->torque_calls, 3);
    EXPECT_DOUBLE_EQ(body->last_torque.x, 0);
    EXPECT_DOUBLE_EQ(body->last_torque.y, -2);  // 0 + 100 x 0.02
    EXPECT_DOUBLE_EQ(body->last_torque.z, 0);

    // The axis value adds to the constant part before the sign is turned: 1.5 + 2 = 3.5, applied
    // as -3.5.
    world.input().set_axis("Mouse X", 1.5);
    world.step(engine::World::kFixedStep);
    EXPECT_DOUBLE_EQ(body->last_torque.y, -3.5);

    // Release: the step of the releasing frame still turns it, then no more.
    const int pressed_steps = body->torque_calls;
    // As with the press, the release is noticed only after the frame's physics, which allows
    // exactly one more torque call.
    world.input().end_drag();
    world.step(engine::World::kFixedStep);
    EXPECT_EQ(body->torque_calls, pressed_steps + 1);
    for (int i = 0; i < 5; ++i) world.step(engine::World::kFixedStep);
    EXPECT_EQ(body->torque_calls, pressed_steps + 1);
}

TEST_F(RotatorTest, UntouchedItGetsNoTorque) {
    for (int i = 0; i < 10; ++i) world.step(engine::World::kFixedStep);
    EXPECT_EQ(body->torque_calls, 0);
}

// Two objects each carry a counter behaviour and the Text it writes to. The widgets start as "--"
// so that a missing write shows.
class HudCounters : public ::testing::Test {
protected:
    engine::World world;
    engine::Text* health = nullptr;
    engine::Text* ammo = nullptr;

    void SetUp() override {
        world.register_scene("S", [](engine::World& w) {
            engine::GameObject& h = w.create_object("HealthCounter");
            h.add_component<PlayerHealth>().txt = &h.add_component<engine::Text>("--");
            engine::GameObject& a = w.create_object("AmmoCounter");
            a.add_component<AmmoBullets>().txt = &a.add_component<engine::Text>("--");
        });
        world.load_scene_now("S");
        health = world.find("HealthCounter")->get_component<engine::Text>();
        ammo = world.find("AmmoCounter")->get_component<engine::Text>();
    }
};

TEST_F(HudCounters, NullLeavesTheWidgetsThenTheyFollowTheChannels) {
    // No text has been put into the channels yet, and a null channel must not blank the widgets.
    world.step(1.0 / 60);
    EXPECT_EQ(health->text, "--");
    EXPECT_EQ(ammo->text, "--");
    PlayerHealth::HealthCounter() = "85";
    AmmoBullets::BulletCounter() = "30 / 90";
    world.step(1.0 / 60);
    EXPECT_EQ(health->text, "85");
    EXPECT_EQ(ammo->text, "30 / 90");
    // The channel has not changed, so only a counter that writes on every frame, and not just on a
    // change, restores the text.
    health->text = "scribbled";
    world.step(1.0 / 60);
    EXPECT_EQ(health->text, "85");  // every frame, the last text again
}

TEST_F(HudCounters, ShowTheKitsDisplaysAtMostOneFrameLate) {
    auto& kit = world.add_service(std::make_shared<combat::CombatKit>());
    // The hooks carry the kit's display texts into the static channels, so the kit and the widgets
    // need no knowledge of each other.
    kit.hooks.health_text = [](const std::string& t) { PlayerHealth::HealthCounter() = t; };
    kit.hooks.ammo_text = [](const std::string& t) { AmmoBullets::BulletCounter() = t; };
    // The player comes after the counters, so its displays refresh after them in a frame.
    world.spawn(combat::build_player(world));
    world.step(1.0 / 60);
    // The first step may update the counters before the player's displays write their texts; the
    // second lets the counters pick those up. The same pair follows each change below.
    world.step(1.0 / 60);
    EXPECT_EQ(health->text, "100");
    EXPECT_EQ(ammo->text, "12");
    kit.damage_player(world, 40);
    world.step(1.0 / 60);
    world.step(1.0 / 60);
    EXPECT_EQ(health->text, "60");
    kit.kill_player(world);
    world.step(1.0 / 60);
    world.step(1.0 / 60);
    // Killing the player sends a worded text instead of a plain number, and the counter shows it
    // unaltered.
    EXPECT_EQ(health->text, "Health : 0");
}

}  // namespace
}  // namespace commando
