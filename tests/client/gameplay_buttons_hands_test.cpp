// The gameplay buttons under a player's finger, through the window's hands
// and without a display: the fire button keeps firing while held and stops
// when let go; the grenade button throws one grenade per tap, however quick.
#include <gtest/gtest.h>

#include <SDL2/SDL_events.h>

#include <cmath>
#include <memory>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"
#include "platform/client/input_router.h"
#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "scenes/launch.h"

namespace {

// Level 1 on a store in memory, its briefing closed, two grenades in hand.
class GameplayButtonsHands : public testing::Test {
protected:
    commando::Device device;
    std::unique_ptr<engine::World> world = commando::launch(device, {});
    client::InputRouter hands;
    const client::Viewport canvas = client::letterbox(1280, 720);

    void SetUp() override {
        world->store().set_int("grenades", 2);
        seconds(0.1);
        const engine::ClassInfo& menu = engine::ClassRegistry::global().get("Main_Menu");
        menu.invoke(*menu.live_instance(*world), "playLevel", 1);
        seconds(4);
        ASSERT_EQ(world->active_scene(), "GamePlay");
        ASSERT_TRUE(object("ObjectiveOkButton").get_component<engine::Button>()->click());
        seconds(0.5);
    }
    void seconds(double s) {
        for (int i = 0; i < std::lround(s * 60); ++i) world->step(1.0 / 60);
    }
    engine::GameObject& object(const char* name) {
        engine::GameObject* o = world->find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    combat::FirstPersonPlayer& player() { return *object("Player").get_component<combat::FirstPersonPlayer>(); }
    int grenades_in_hand() { return combat::grenade_weapon_of(object("Player"))->ammo(); }

    // The left button going down or up on the centre of the object, as SDL reports it.
    void mouse(const char* name, bool down) {
        const engine::Rect r = object(name).get_component<engine::RectTransform>()->rect;
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(r.x + r.w / 2);
        e.button.y = static_cast<int>(r.y + r.h / 2);
        client::FrameOptions options;
        const client::CanvasFrame shown = client::describe_canvas(*world, options);
        hands.handle(e, *world, shown, canvas, true, false);
    }
};

TEST_F(GameplayButtonsHands, FireKeepsFiringWhileHeldAndStopsWhenLetGo) {
    const std::uint64_t before = player().shots_fired();
    mouse("FireButton", true);
    seconds(1);
    const std::uint64_t held = player().shots_fired() - before;
    EXPECT_GT(held, 3u) << "a held button is a held trigger";
    mouse("FireButton", false);
    EXPECT_FALSE(world->input().key_held(combat::actions::kFire));
    seconds(1);
    EXPECT_EQ(player().shots_fired() - before, held);

    // A tap quicker than a frame still pulls the trigger once.
    mouse("FireButton", true);
    mouse("FireButton", false);
    seconds(1);
    EXPECT_EQ(player().shots_fired() - before, held + 1);
    EXPECT_FALSE(world->input().key_held(combat::actions::kFire));
}

TEST_F(GameplayButtonsHands, EachTapOnTheGrenadeButtonThrowsOne) {
    ASSERT_EQ(grenades_in_hand(), 2);
    for (const int left : {1, 0, 0}) {
        mouse("GrenadeButton", true);
        mouse("GrenadeButton", false);
        seconds(0.1);
        EXPECT_EQ(grenades_in_hand(), left);
        EXPECT_FALSE(world->input().key_held(combat::actions::kGrenade));
    }
    EXPECT_EQ(world->store().get_int("grenades", -1), 0);
}

// Leaving the window with a finger on Fire lets it go, and the finger
// coming up later fires nothing more.
TEST_F(GameplayButtonsHands, FocusLossLetsGoOfAHeldFireButton) {
    mouse("FireButton", true);
    seconds(0.5);
    ASSERT_GT(player().shots_fired(), 0u);
    hands.release_all(*world);
    const std::uint64_t shots = player().shots_fired();
    EXPECT_FALSE(world->input().key_held(combat::actions::kFire));
    seconds(0.5);
    EXPECT_EQ(player().shots_fired(), shots) << "no shot after the focus went";
    mouse("FireButton", false);
    seconds(1);
    EXPECT_EQ(player().shots_fired(), shots);
}

// Keys tapped quicker than a frame act once each, as the buttons do; with
// the level paused the captured pointer's click fires nothing.
TEST_F(GameplayButtonsHands, QuickKeyTapsActAndAPausedLevelTakesNoShot) {
    const auto key = [&](SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        hands.handle(e, *world, client::describe_canvas(*world, {}), canvas, true, true);
    };
    key(SDL_SCANCODE_G, true);
    key(SDL_SCANCODE_G, false);
    seconds(0.1);
    EXPECT_EQ(grenades_in_hand(), 1);
    ASSERT_TRUE(object("PauseButton").get_component<engine::Button>()->click());
    const std::uint64_t shots = player().shots_fired();
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    hands.handle(click, *world, client::describe_canvas(*world, {}), canvas, true, true);
    seconds(0.5);
    click.type = SDL_MOUSEBUTTONUP;
    hands.handle(click, *world, client::describe_canvas(*world, {}), canvas, true, true);
    key(SDL_SCANCODE_G, true);
    key(SDL_SCANCODE_G, false);
    seconds(0.5);
    EXPECT_EQ(player().shots_fired(), shots);
    EXPECT_EQ(grenades_in_hand(), 1);
}

}  // namespace
