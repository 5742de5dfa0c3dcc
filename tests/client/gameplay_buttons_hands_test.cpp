// The gameplay buttons under a player's finger, through the window's hands
// and without a display: the fire button keeps firing while held and stops
// when let go; the grenade button throws one grenade per tap, however quick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>
#include <memory>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_hud.h"
#include "platform/engine/screen_reach.h"
#include "platform/client/canvas_layout.h"
#include "platform/client/input_router.h"
#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "scenes/launch.h"
#include "tests/client/hands_fixture.h"

namespace {

// Level 1 on a store in memory, its briefing closed, two grenades in hand.
class GameplayButtonsHands : public client_test::HandsFixture {
protected:
    void SetUp() override {
        world->store().set_int("grenades", 2);
        enter_level_one();
    }
    int grenades_in_hand() { return combat::grenade_weapon_of(object("Player"))->ammo(); }

    // The left button going down or up on the centre of the object, as a back end reports it.
    void mouse(const char* name, bool down) {
        const engine::Rect r = object(name).get_component<engine::RectTransform>()->rect;
        using Type = client::InputEvent::Type;
        client::FrameOptions options;
        const client::CanvasFrame shown = client::describe_canvas(*world, options);
        hands.handle(client::InputEvent::at(down ? Type::MouseDown : Type::MouseUp, r.x + r.w / 2, r.y + r.h / 2),
                     *world, shown, canvas, true, false);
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
    const auto key = [&](client::Key code, bool down) {
        hands.handle(client::InputEvent::key_event(code, down, false, std::string(client::key_name_of(code))), *world, client::describe_canvas(*world, {}), canvas, true, true);
    };
    key(client::Key::G, true);
    key(client::Key::G, false);
    seconds(0.1);
    EXPECT_EQ(grenades_in_hand(), 1);
    ASSERT_TRUE(object("PauseButton").get_component<engine::Button>()->click());
    const std::uint64_t shots = player().shots_fired();
    client::InputEvent click = client::InputEvent::of(client::InputEvent::Type::MouseDown);
    hands.handle(click, *world, client::describe_canvas(*world, {}), canvas, true, true);
    seconds(0.5);
    click.type = client::InputEvent::Type::MouseUp;
    hands.handle(click, *world, client::describe_canvas(*world, {}), canvas, true, true);
    key(client::Key::G, true);
    key(client::Key::G, false);
    seconds(0.5);
    EXPECT_EQ(player().shots_fired(), shots);
    EXPECT_EQ(grenades_in_hand(), 1);
}

// The reload button reloads a magazine that has room, as R does.
TEST_F(GameplayButtonsHands, TheReloadButtonReloads) {
    mouse("FireButton", true);
    mouse("FireButton", false);
    seconds(0.2);
    const combat::Weapon& gun = player().weapon(player().current_weapon_slot());
    const int magazine = gun.magazine;
    ASSERT_LT(magazine, gun.ballistics.magazine_size);
    mouse("ReloadButton", true);
    mouse("ReloadButton", false);
    seconds(0.1);
    EXPECT_TRUE(player().reloading());
    seconds(gun.ballistics.reload_seconds + 0.1);
    EXPECT_EQ(gun.magazine, gun.ballistics.magazine_size);
}

// Health and ammunition each show once on the canvas: in the HUD counters.
TEST_F(GameplayButtonsHands, HealthAndAmmoShowOnce) {
    const client::CanvasFrame f = client::describe_canvas(*world, {});
    const auto count = [&](const std::string& part) {
        return std::count_if(f.items.begin(), f.items.end(),
                             [&](const client::DrawItem& i) { return i.text.find(part) != std::string::npos; });
    };
    EXPECT_EQ(count("30 / 120"), 1);
    EXPECT_EQ(count("100"), 1);
}

// On a phone's 844x390 screen each of the level's buttons is at least 44
// CSS px square and at least 8 px from every other.
TEST_F(GameplayButtonsHands, TheLevelsButtonsAreSizedAndSpacedForThumbs) {
    const double px = client::letterbox(844, 390).scale();
    std::vector<std::pair<std::string, engine::Rect>> targets;
    for (const engine::GameObject* o : object("GP_Buttons").children())
        if (o->get_component<engine::Button>()) targets.emplace_back(o->name(), o->get_component<engine::RectTransform>()->rect);
    ASSERT_EQ(targets.size(), 5u);
    for (std::size_t a = 0; a < targets.size(); ++a) {
        const engine::Rect& r = targets[a].second;
        EXPECT_GE(std::min(r.w, r.h) * px, 44) << targets[a].first;
        for (std::size_t b = a + 1; b < targets.size(); ++b) {
            const engine::Rect& q = targets[b].second;
            const double gap = std::max({q.x - (r.x + r.w), r.x - (q.x + q.w), q.y - (r.y + r.h), r.y - (q.y + q.h)});
            EXPECT_GE(gap * px, 8) << targets[a].first << " and " << targets[b].first;
        }
    }
}

// On a phone's screen wider than 16:9 the level's buttons move into the
// reach beside the picture and take presses there; the radar moves with the
// left edge, and the dialogs in the middle stay.
TEST_F(GameplayButtonsHands, OnAWideScreenTheButtonsTakeThePlaceBesideThePicture) {
    const client::Viewport phone = client::letterbox(2532, 1170);  // 844x390 CSS px at 3 pixels each
    const client::CanvasReach r = client::reach_beside(phone, 2532, 0, 0);
    EXPECT_NEAR(r.left, 139, 1);
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(client::reach_beside(phone, 2532, 132, 0).left, (226.0 - 132) / phone.scale()) << "less the safe area";
    EXPECT_EQ(client::reach_beside(client::letterbox(1024, 768), 1024, 0, 0).left, 0) << "none on a 4:3 screen";

    auto& reach = world->add_service(std::make_shared<engine::ScreenReach>());
    reach.left = reach.right = r.left;
    const client::CanvasFrame f = client::describe_canvas(*world, {});
    const engine::Rect fire = object("FireButton").get_component<engine::RectTransform>()->rect;
    const engine::Rect placed{fire.x + r.right, fire.y, fire.w, fire.h};
    const auto region = std::find_if(f.hits.begin(), f.hits.end(),
                                     [&](const client::HitRegion& h) { return h.object.get() == &object("FireButton"); });
    ASSERT_NE(region, f.hits.end());
    EXPECT_EQ(region->rect, placed);
    EXPECT_LE(placed.x + placed.w, 1280 + r.right);
    EXPECT_TRUE(std::any_of(f.items.begin(), f.items.end(), [&](const client::DrawItem& i) {
        return i.rect == engine::Rect{client::kRadarRect.x - r.left, client::kRadarRect.y, client::kRadarRect.w,
                                      client::kRadarRect.h};
    })) << "the radar by the left edge";

    const std::uint64_t before = player().shots_fired();
    using Type = client::InputEvent::Type;
    const double x = placed.x + placed.w / 2, y = placed.y + placed.h / 2;
    hands.handle(client::InputEvent::at(Type::TouchDown, x, y, 3), *world, f, canvas, true, false);
    hands.handle(client::InputEvent::at(Type::TouchUp, x, y, 3), *world, f, canvas, true, false);
    seconds(0.2);
    EXPECT_EQ(player().shots_fired(), before + 1) << "a tap beside the picture fires";
}

}  // namespace
