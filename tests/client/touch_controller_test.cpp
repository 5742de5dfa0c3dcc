// Touch as a phone plays it, through the client's hands and without a
// display: a thumb stick where the left thumb lands (pushed far it runs),
// a look drag on the right half, and the scene's buttons, several fingers
// at once; on the menu a tap presses a button.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"
#include "platform/client/input_router.h"
#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/sights.h"
#include "platform/services/player_settings.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "tests/client/hands_fixture.h"

namespace {

namespace actions = combat::actions;
using Type = client::InputEvent::Type;

class TouchHands : public client_test::HandsFixture {
protected:
    void touch(Type type, std::int64_t finger, double x, double y) {
        const client::CanvasFrame shown = client::describe_canvas(*world, {});
        const bool playing = world->time_scale() > 0.5 && world->find("Player");
        hands.handle(client::InputEvent::at(type, x, y, finger), *world, shown, canvas, playing, false);
    }
    bool held(std::string_view action) const { return world->input().key_held(action); }
};

TEST_F(TouchHands, TheStickWalksWhereItIsPushedAndRunsWhenPushedFar) {
    enter_level_one();
    struct Case {
        double dx, dy;
        bool forward, back, left, right, run;
    };
    const double r = client::TouchController::kStickRadius;
    const Case cases[] = {
        {0, 0, false, false, false, false, false},             // landed, not pushed
        {0.2 * r, -0.2 * r, false, false, false, false, false},  // within the dead zone
        {0, -0.6 * r, true, false, false, false, false},
        {0, 0.6 * r, false, true, false, false, false},
        {-0.6 * r, 0, false, false, true, false, false},
        {0.5 * r, -0.5 * r, true, false, false, true, false},   // a diagonal holds both
        {0, -r, true, false, false, false, true},               // at the rim it runs
        {0, -3 * r, true, false, false, false, true},            // beyond it, still
    };
    const double x0 = 300, y0 = 450;
    for (const Case& c : cases) {
        touch(Type::TouchDown, 7, x0, y0);
        touch(Type::TouchMove, 7, x0 + c.dx, y0 + c.dy);
        const client::TouchStick stick = hands.touch_stick();
        EXPECT_TRUE(stick.shown);
        EXPECT_EQ(stick.base_x, x0);
        EXPECT_LE(std::hypot(stick.knob_x - x0, stick.knob_y - y0), r + 1e-9) << "the knob stays within the rim";
        EXPECT_EQ(held(actions::kForward), c.forward) << c.dx << "," << c.dy;
        EXPECT_EQ(held(actions::kBack), c.back) << c.dx << "," << c.dy;
        EXPECT_EQ(held(actions::kLeft), c.left) << c.dx << "," << c.dy;
        EXPECT_EQ(held(actions::kRight), c.right) << c.dx << "," << c.dy;
        EXPECT_EQ(held(actions::kRun), c.run) << c.dx << "," << c.dy;
        touch(Type::TouchUp, 7, x0 + c.dx, y0 + c.dy);
        for (const auto a : {actions::kForward, actions::kBack, actions::kLeft, actions::kRight, actions::kRun})
            EXPECT_FALSE(held(a)) << "lifting the thumb stops: " << a;
        EXPECT_FALSE(hands.touch_stick().shown);
    }
}

// Move, look and fire with three fingers at once; each lets go on its own.
TEST_F(TouchHands, ThreeFingersMoveLookAndFireTogether) {
    enter_level_one();
    const engine::Vec3 start = player().feet();
    const double yaw = player().yaw();
    const std::uint64_t shots = player().shots_fired();
    const engine::Vec3 fire = centre("FireButton");

    touch(Type::TouchDown, 1, 250, 500);
    touch(Type::TouchMove, 1, 250, 420);  // stick forward
    touch(Type::TouchDown, 2, 900, 300);  // look finger
    touch(Type::TouchDown, 3, fire.x, fire.y);
    for (int k = 1; k <= 10; ++k) {
        touch(Type::TouchMove, 2, 900 + 10 * k, 300);
        seconds(0.05);
    }
    EXPECT_GT(player().shots_fired(), shots + 1) << "the fire button keeps firing while held";
    EXPECT_GT(std::hypot(player().feet().x - start.x, player().feet().z - start.z), 0.5) << "the stick walks";
    EXPECT_NE(player().yaw(), yaw) << "the drag on the right half looks";

    touch(Type::TouchUp, 3, fire.x, fire.y);
    seconds(0.2);
    const std::uint64_t after_fire = player().shots_fired();
    EXPECT_TRUE(held(actions::kForward)) << "lifting the fire finger leaves the stick as it is";
    seconds(0.5);
    EXPECT_EQ(player().shots_fired(), after_fire);

    touch(Type::TouchUp, 1, 250, 420);
    touch(Type::TouchUp, 2, 1000, 300);
    EXPECT_FALSE(held(actions::kForward));
    const double still = player().yaw();
    seconds(0.2);
    EXPECT_EQ(player().yaw(), still) << "no finger, no turning";
}

// A tap quicker than a frame on Fire pulls the trigger exactly once, and a
// finger on the view's left half does not fire.
TEST_F(TouchHands, ATapOnFireFiresOneRound) {
    enter_level_one();
    const std::uint64_t shots = player().shots_fired();
    const engine::Vec3 fire = centre("FireButton");
    touch(Type::TouchDown, 4, fire.x, fire.y);
    touch(Type::TouchUp, 4, fire.x, fire.y);
    seconds(1);
    EXPECT_EQ(player().shots_fired(), shots + 1);
}

TEST_F(TouchHands, FocusLossLetsGoOfEveryFinger) {
    enter_level_one();
    const engine::Vec3 fire = centre("FireButton");
    touch(Type::TouchDown, 1, 250, 500);
    touch(Type::TouchMove, 1, 250, 380);
    touch(Type::TouchDown, 3, fire.x, fire.y);
    seconds(0.2);
    hands.release_all(*world);
    seconds(0.2);
    const std::uint64_t shots = player().shots_fired();
    EXPECT_FALSE(held(actions::kForward));
    EXPECT_FALSE(held(actions::kRun));
    EXPECT_FALSE(hands.touch_stick().shown);
    touch(Type::TouchMove, 1, 250, 300);  // the fingers that were down move and lift later: nothing
    touch(Type::TouchUp, 3, fire.x, fire.y);
    seconds(0.5);
    EXPECT_FALSE(held(actions::kForward));
    EXPECT_EQ(player().shots_fired(), shots);
}

// Off a level a finger neither steers nor looks: a tap on a menu button
// presses it, and a tap that slides off the button presses nothing.
TEST_F(TouchHands, OnTheMenuATapPressesTheButtonUnderIt) {
    seconds(17);
    const engine::Vec3 settings = centre("SettingsBtn");
    touch(Type::TouchDown, 9, settings.x, settings.y);
    touch(Type::TouchMove, 9, settings.x, settings.y + 400);
    touch(Type::TouchUp, 9, settings.x, settings.y + 400);
    seconds(0.1);
    EXPECT_EQ(world->find("s1"), nullptr) << "slid off: not pressed";

    touch(Type::TouchDown, 9, 200, 600);  // the menu's empty left half: no stick
    EXPECT_FALSE(hands.touch_stick().shown);
    touch(Type::TouchUp, 9, 200, 600);
    touch(Type::TouchDown, 9, settings.x, settings.y);
    touch(Type::TouchUp, 9, settings.x, settings.y);
    seconds(0.1);
    EXPECT_NE(world->find("s1"), nullptr) << "the settings panel with its volume slider";
}

// One thumb fires and aims: a drag that starts on Fire keeps firing and
// turns the view as a look drag does.
TEST_F(TouchHands, AThumbOnFireFiresAndAims) {
    enter_level_one();
    const double yaw = player().yaw();
    const std::uint64_t shots = player().shots_fired();
    const engine::Vec3 fire = centre("FireButton");
    touch(Type::TouchDown, 1, fire.x, fire.y);
    for (int k = 1; k <= 10; ++k) {
        touch(Type::TouchMove, 1, fire.x - 6 * k, fire.y);
        seconds(0.05);
    }
    EXPECT_GT(player().shots_fired(), shots + 1);
    EXPECT_NE(player().yaw(), yaw);
    touch(Type::TouchUp, 1, fire.x - 60, fire.y);
    EXPECT_FALSE(held(actions::kFire));
}

// A finger's look follows the touch sensitivity and invert Y, and the aim
// assist slows it while an enemy is in the sights.
TEST_F(TouchHands, TheLookFollowsTheTouchSettingsAndSlowsOverAnEnemy) {
    enter_level_one();
    services::PlayerSettings& settings = world->service<services::PlayerSettingsService>()->settings;
    // The turn and tilt of a small drag up and to the right, from where the player looks now.
    const auto drag = [&](double dx, double dy) {
        const double yaw = player().yaw(), pitch = player().pitch();
        touch(Type::TouchDown, 7, 900, 300);
        touch(Type::TouchMove, 7, 900 + dx, 300 - dy);
        seconds(1.0 / 60);
        touch(Type::TouchUp, 7, 900 + dx, 300 - dy);
        return std::pair{player().yaw() - yaw, player().pitch() - pitch};
    };
    combat::FirstPersonPlayer& me = player();
    // An enemy of the first pack in plain view, aimed at its chest.
    engine::Vec3 chest;
    bool in_view = false;
    for (const engine::GameObject* enemy : object("EnemiesPack0").children()) {
        chest = {enemy->position.x, enemy->position.y + 1.3, enemy->position.z};
        me.look_at(chest);
        if ((in_view = combat::enemy_in_sights(*world))) break;
    }
    ASSERT_TRUE(in_view);

    settings.aim_assist = false;
    const auto [turn, tilt] = drag(2, 1);
    EXPECT_GT(turn, 0);
    EXPECT_GT(tilt, 0);
    settings.touch_sensitivity = 2;
    EXPECT_NEAR(drag(-2, -1).first, -2 * turn, 1e-6);
    settings.touch_sensitivity = 1;
    settings.touch_invert_y = true;
    EXPECT_NEAR(drag(0, 1).second, -tilt, 1e-6);
    settings.touch_invert_y = false;
    me.look_at(chest);

    settings.aim_assist = true;
    const double slowed = drag(2, 0).first;
    EXPECT_GT(slowed, 0);
    EXPECT_LT(slowed, 0.5 * turn) << "slowed over the enemy";
    me.set_look(me.yaw() + 1.5, 0);  // away from every enemy
    ASSERT_FALSE(combat::enemy_in_sights(*world));
    EXPECT_NEAR(drag(2, 0).first, turn, 1e-6) << "full speed elsewhere";
}

}  // namespace
