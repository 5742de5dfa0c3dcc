/*
 * Checks the player's hit points, death, first frame, restart, crosshair and weapon slots through
 * the kit in a KitArena world. The hooks the kit calls leave their names and arguments in `calls`,
 * and the tests compare that log with the calls they expect, in order. A test that must look at
 * the world at the moment of a call puts its own hook in place and logs the same name itself. The
 * tests that loop over cases load the scene again and clear the log for each one, so nothing
 * carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/combat/kit_arena.h"

namespace combat_test {
namespace {

using Calls = std::vector<std::string>;

// Compared with the whole log, so an extra, missing or moved call fails the test, not just a wrong
// one.
const Calls kDeathRoutine = {"player_dead", "make_fade", "hide_gameplay_buttons", "fade_test black 4 false"};

TEST_F(KitArena, DeathRoutineRunsInOrderAfterTheDeathSound) {
    start_quietly();
    // Stays -1 if the hook never runs, which can't be mistaken for a play count.
    int sound_plays_at_hook = -1;
    kit.hooks.player_dead = [&] {
        calls.push_back("player_dead");
        // Read inside the hook: a count of 1 here shows the sound had already started when the
        // first call of the routine came.
        sound_plays_at_hook = world.find("DeathSound")->get_component<engine::AudioSource>()->play_count();
    };
    kit.damage_player(world, 150);
    EXPECT_EQ(calls, kDeathRoutine);
    EXPECT_EQ(sound_plays_at_hook, 1);
    EXPECT_TRUE(player().dead());
    // The fade copy is a fresh object of its own, alive in the world.
    ASSERT_NE(world.find("FadeCopy"), nullptr);
    EXPECT_TRUE(world.find("FadeCopy")->live());
}

TEST_F(KitArena, DeathRoutineRunsOnlyOnTheHitThatTakesHitPointsBelowOne) {
    struct Case {
        const char* name;
        std::vector<double> hits;
        int deaths;
        double hit_points_after;
    };
    // The player starts at 100 and dies below 1, not at 0: 100 - 99 = 1 lives, and a further 0.5
    // leaves 0.5, which is death. Hits on the body still count down (0, -20, -25) but don't run
    // the routine again.
    const Case cases[] = {
        {"down to exactly 1 is alive", {99}, 0, 1},
        {"just below 1 dies", {99, 0.5}, 1, 0.5},
        {"a hit on the body runs nothing", {100, 20, 5}, 1, -25},
        {"a lethal overshoot dies once", {1000}, 1, -900},
        {"no damage from zero or negative hits", {0, -50}, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // A fresh scene brings a living player with 100 hit points, which the expected remainders
        // are reckoned from.
        world.load_scene_now("Arena");
        for (double hit : c.hits) kit.damage_player(world, hit);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "player_dead"), c.deaths);
        EXPECT_DOUBLE_EQ(player().hit_points(), c.hit_points_after);
    }
}

TEST_F(KitArena, KillPlayerIsLethalOnceAndARevivedPlayerCanDieAgain) {
    start_quietly();
    kit.kill_player(world);
    kit.kill_player(world);
    EXPECT_EQ(calls, kDeathRoutine);
    // The health-got panel's reset brings the player back.
    player().set_hit_points(200);
    EXPECT_FALSE(player().dead());
    // Cleared so that the second death is compared on its own; the routine must run in full again
    // after the revival.
    calls.clear();
    kit.kill_player(world);
    EXPECT_EQ(calls, kDeathRoutine);
}

// A heal stops at the starting 100; only a reset of the hit points (the
// health-got panel's 200) sets more, and a heal then takes nothing away.
TEST_F(KitArena, AHealStopsAtAHundredAndOnlySetHitPointsHoldsTwoHundred) {
    load();
    auto& p = player();
    EXPECT_DOUBLE_EQ(p.hit_points(), 100);
    p.damage(70);
    p.heal(50);
    EXPECT_DOUBLE_EQ(p.hit_points(), 80);
    p.damage(16);
    p.heal(50);
    EXPECT_DOUBLE_EQ(p.hit_points(), 100) << "64 + 50";
    p.heal(500);
    EXPECT_DOUBLE_EQ(p.hit_points(), 100);
    p.set_hit_points(200);
    EXPECT_DOUBLE_EQ(p.hit_points(), 200);
    p.heal(50);
    EXPECT_DOUBLE_EQ(p.hit_points(), 200);
    p.damage(20);
    p.heal(50);
    EXPECT_DOUBLE_EQ(p.hit_points(), 180) << "above the heal's reach already";
    // Anything above the maximum is cut to it. The maximum is 200, as the -800 left after the 1000
    // damage below shows.
    p.set_hit_points(1e9);
    EXPECT_DOUBLE_EQ(p.hit_points(), combat::FirstPersonPlayer::kMaxHitPoints);
    p.damage(1000);
    p.heal(50);  // a dead body does not heal
    EXPECT_DOUBLE_EQ(p.hit_points(), -800);
    // Values that are not numbers change nothing.
    p.set_hit_points(std::nan(""));
    p.damage(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(p.hit_points(), -800);
}

TEST_F(KitArena, FirstFrameSelectsTheOwnedGunThenFadesIn) {
    struct Case {
        const char* name;
        int gun;
        std::set<int> owned;
        int slot;
        Calls setup_calls;
    };
    // Guns 1 to 6 have slots of their own, not in gun order (gun 2 is slot 6, gun 6 is slot 3),
    // and slot 0 is the default. Guns 0 and 7 are in the owned set, yet the log must show no
    // gun_owned call: the range is checked before ownership is asked.
    const Case cases[] = {
        {"gun 2 owned", 2, {1, 2}, 6, {"selected_gun", "gun_owned 2"}},
        {"gun 1", 1, {1}, 2, {"selected_gun", "gun_owned 1"}},
        {"gun 5 owned", 5, {5}, 7, {"selected_gun", "gun_owned 5"}},
        {"gun 6 owned", 6, {6}, 3, {"selected_gun", "gun_owned 6"}},
        {"gun 3 not owned keeps the default", 3, {1, 2}, 0, {"selected_gun", "gun_owned 3"}},
        {"gun 0 out of range", 0, {0, 1, 2, 3, 4, 5, 6, 7}, 0, {"selected_gun"}},
        {"gun 7 out of range", 7, {0, 1, 2, 3, 4, 5, 6, 7}, 0, {"selected_gun"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selected_gun = c.gun;
        owned_guns = c.owned;
        load();
        // Drops what loading logged, so the log holds the first frame's calls alone.
        calls.clear();
        frames(1);
        EXPECT_EQ(player().current_weapon_slot(), c.slot);
        Calls expected = c.setup_calls;
        expected.push_back("make_fade");
        expected.push_back("fade_and_load_level black 2 true");
        EXPECT_EQ(calls, expected);
    }
}

TEST_F(KitArena, WithEmptyHooksTheFirstFrameKeepsTheDefaultWeaponAndDeathStillWorks) {
    kit.hooks = {};
    load();
    // Moves off the default first; otherwise the check below would pass even if the first frame
    // left the slot alone.
    player().select_weapon_slot(5);
    frames(1);
    EXPECT_EQ(player().current_weapon_slot(), combat::FirstPersonPlayer::kDefaultWeaponSlot);
    player().damage(500);  // the death routine with no hooks: nothing to call, nothing breaks
    EXPECT_TRUE(player().dead());
}

TEST_F(KitArena, RestartSetsTimeScaleOneBeforeTheFade) {
    start_quietly();
    world.set_time_scale(engine::World::kPauseTimeScale);
    double scale_at_copy = -1;
    // Takes the time scale at the moment the fade copy is made, which must already be 1 although
    // the world was paused. The hook has to return a live object by reference, so it makes the
    // copy itself.
    kit.hooks.make_fade = [&](engine::World& w) -> engine::GameObject& {
        scale_at_copy = w.time_scale();
        calls.push_back("make_fade");
        return w.create_object("FadeCopy");
    };
    kit.restart(world);
    EXPECT_EQ(scale_at_copy, 1.0);
    EXPECT_EQ(calls, (Calls{"make_fade", "fade_and_load_level black 2 false"}));
}

TEST_F(KitArena, CrosshairSwitchesCallTheHintHooksOnlyOnAChange) {
    start_quietly();
    kit.aim_use(world);
    kit.aim_use(world);
    EXPECT_TRUE(player().use_crosshair());
    EXPECT_TRUE(world.find("UseCrosshair"));
    EXPECT_FALSE(world.find("Crosshair"));
    kit.aim_weapon(world);
    kit.aim_weapon(world);
    EXPECT_FALSE(player().use_crosshair());
    EXPECT_TRUE(world.find("Crosshair"));
    // Four switches, two calls: the repeated aim_use and the repeated aim_weapon change nothing
    // and so log nothing.
    EXPECT_EQ(calls, (Calls{"show_hint_text", "hide_hint_text"}));
}

TEST_F(KitArena, SlotSelectionIgnoresSlotsOutsideTheList) {
    load();
    auto& p = player();
    p.select_weapon_slot(7);
    p.select_weapon_slot(8);
    p.select_weapon_slot(-1);
    // 7 is the last slot; 8 and -1 are ignored rather than cut to the nearest end, which for -1
    // would have given 0.
    EXPECT_EQ(p.current_weapon_slot(), 7);
    // Reading a weapon outside the list gives slot 0's weapon instead of failing.
    EXPECT_EQ(p.weapon(99).name, p.weapon(0).name);
}

}  // namespace
}  // namespace combat_test
