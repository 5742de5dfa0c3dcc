// The player's hands in game time: a held trigger spends the same rounds at
// any frame rate, a tap quicker than a frame acts once, and nothing acts
// while the game holds the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/combat/actions.h"
#include "tests/combat/kit_arena.h"

namespace combat_test {
namespace {

namespace actions = combat::actions;

// The rounds a trigger held for `frames` frames spends: the first at once,
// then one each 1 / rate seconds, however the frames cut the time (at 10
// fps the machine gun fires twice in some frames).
TEST_F(KitArena, AHeldTriggerSpendsTheGunsRateAtAnyFrameRate) {
    struct Case {
        int gun;  // 1: 9 rounds a second; 5: 12
        int fps, frames;
        int rounds;
    };
    const Case cases[] = {
        {1, 30, 30, 9}, {1, 60, 60, 9}, {1, 144, 144, 9}, {1, 20, 5, 2},
        {5, 10, 10, 11}, {5, 60, 60, 12}, {5, 144, 144, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("gun " + std::to_string(c.gun) + ", " + std::to_string(c.frames) + " frames at " +
                     std::to_string(c.fps) + " fps");
        selected_gun = c.gun;
        owned_guns = {c.gun};
        start_quietly();
        const int magazine = player().current_weapon().magazine;
        world.input().press_key(std::string(actions::kFire));
        frames(c.frames, 1.0 / c.fps);
        world.input().release_key(actions::kFire);
        frames(c.fps, 1.0 / c.fps);
        EXPECT_EQ(magazine - player().current_weapon().magazine, c.rounds);
    }
}

TEST_F(KitArena, ATapQuickerThanAFrameActsOnce) {
    int heals = 0;
    kit.hooks.use_health_kit = [&] { ++heals; };
    start_quietly();
    player().pull_trigger(3);
    frames(60);
    const int magazine = player().current_weapon().magazine;
    for (const std::string_view key : {actions::kHeal, actions::kReload, actions::kFire}) {
        world.input().press_key(std::string(key));
        world.input().release_key(key);
    }
    frames(1);
    EXPECT_EQ(heals, 1);
    EXPECT_TRUE(player().reloading()) << "a reload started";
    frames(60 * 3);
    EXPECT_EQ(heals, 1);
    EXPECT_EQ(player().current_weapon().magazine, player().current_weapon().ballistics.magazine_size)
        << "the tapped trigger went while reloading, no shot kept for later: " << magazine;
}

TEST_F(KitArena, NothingActsWhileTheGameHoldsThePlayer) {
    bool in_play = false;
    int heals = 0;
    kit.hooks.level_in_play = [&] { return in_play; };
    kit.hooks.use_health_kit = [&] { ++heals; };
    start_quietly();
    const int magazine = player().current_weapon().magazine;
    const engine::Vec3 at = player().feet();
    const double yaw = player().yaw();
    for (const std::string_view key : {actions::kForward, actions::kFire}) world.input().press_key(std::string(key));
    world.input().tap_key(std::string(actions::kHeal));
    world.input().add_axis(std::string(actions::kLookX), 30);
    player().pull_trigger(2);
    frames(60);
    EXPECT_EQ(player().current_weapon().magazine, magazine);
    EXPECT_EQ(player().feet(), at);
    EXPECT_EQ(player().yaw(), yaw);
    EXPECT_EQ(heals, 0);
    in_play = true;
    frames(1);
    EXPECT_EQ(heals, 0) << "a tap made while held is not kept for later";
    EXPECT_LT(player().current_weapon().magazine, magazine) << "the held trigger fires once play resumes";
}

// The switch goes from the chosen gun to the sidearm and back, stopping a
// reload; with the sidearm alone it does nothing.
TEST_F(KitArena, TheSwitchTakesTheSidearmAndTheGunAgain) {
    selected_gun = 3;
    owned_guns = {3};
    start_quietly();
    const int gun = combat::FirstPersonPlayer::gun_slot(3);
    ASSERT_EQ(player().current_weapon_slot(), gun);
    const auto tap = [&] {
        world.input().tap_key(std::string(actions::kSwitchWeapon));
        frames(1);
    };
    player().pull_trigger(1);
    frames(60);
    player().reload();
    ASSERT_TRUE(player().reloading());
    tap();
    EXPECT_EQ(player().current_weapon_slot(), combat::FirstPersonPlayer::kDefaultWeaponSlot);
    EXPECT_FALSE(player().reloading());
    tap();
    EXPECT_EQ(player().current_weapon_slot(), gun);
    owned_guns = {};
    start_quietly();
    tap();
    EXPECT_EQ(player().current_weapon_slot(), combat::FirstPersonPlayer::kDefaultWeaponSlot);
}

// An enemy a quarter turn to the right: the built-in player comes round to
// it in the same game time at any frame rate.
TEST_F(KitArena, TheBuiltInPlayerTurnsAtOneRateAtAnyFrameRate) {
    extras = [](engine::World& w) { combat::build_enemy(w, "Right").position = {20, 0, 0}; };
    std::vector<double> took;
    for (const int fps : {20, 60, 144}) {
        start_quietly();
        ASSERT_TRUE(kit.set_autoplay(world, true));
        double t = 0;
        while (std::abs(player().yaw() - std::acos(0.0)) > 0.05 && t < 2) frames(1, 1.0 / fps), t += 1.0 / fps;
        took.push_back(t);
    }
    for (const double t : took) {
        EXPECT_NEAR(t, took[1], 0.06) << "20, 60, 144 fps";
        EXPECT_LT(t, 0.4);
    }
}

}  // namespace
}  // namespace combat_test
