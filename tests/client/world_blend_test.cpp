/*
 * Checks how a frame drawn between two simulation steps is blended from two combat views. The
 * blend call takes the newest view with a step number and a fraction, and the blender remembers
 * the previous step's view itself, so a test first feeds a starting step and then the one after
 * it. Ordinary motion is interpolated, while jumps, gaps in the step numbers and lists of changed
 * length show the newest view unaltered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/client/world_blend.h"

namespace {

using client::StepBlend;
using client::StepPhase;

combat::CombatView fight(double x, double yaw, double enemy_x, double grenade_y) {
    combat::CombatView view;
    view.player.present = true;
    view.player.eye = {x, 1.7, 0};
    view.player.yaw = yaw;
    combat::ActorView enemy;
    enemy.feet = {enemy_x, 0, 5};
    enemy.yaw = yaw;
    view.enemies.push_back(enemy);
    view.grenades.push_back({{0, grenade_y, 2}});
    return view;
}

TEST(StepBlend, AFrameBetweenTwoStepsDrawsMotionPartOfTheWay) {
    StepBlend blend;
    blend.blend(fight(0, 0, 4, 1), {7, 1});
    // Drawn three times in the next step: each part of the way there.
    for (const double between : {0.0, 0.25, 0.5, 0.75}) {
        // Repeating step 8 must keep step 7 as the start. If a repeat replaced it, the eye at 0.5
        // would stand at 0.2 and not at 0.1.
        const combat::CombatView& shown = blend.blend(fight(0.2, 0.4, 4.4, 0.6), {8, between});
        EXPECT_NEAR(shown.player.eye.x, 0.2 * between, 1e-9) << between;
        EXPECT_NEAR(shown.player.yaw, 0.4 * between, 1e-9) << between;
        EXPECT_NEAR(shown.enemies[0].feet.x, 4 + 0.4 * between, 1e-9) << between;
        EXPECT_NEAR(shown.grenades[0].at.y, 1 - 0.4 * between, 1e-9) << between;
    }
    // The whole way at 1, and the latest as it is when not drawn between.
    EXPECT_NEAR(blend.blend(fight(0.2, 0.4, 4.4, 0.6), {8, 1}).player.eye.x, 0.2, 1e-9);
    // With no earlier step to start from, the fraction is ignored: 0.2, not 0.1.
    StepBlend fresh;
    EXPECT_NEAR(fresh.blend(fight(0.2, 0.4, 4.4, 0.6), {1, 0.5}).player.eye.x, 0.2, 1e-9);
}

TEST(StepBlend, JumpsTurnsAcrossTheBackAndSkippedStepsAreNotSlid) {
    struct Case {
        const char* name;
        combat::CombatView before, after;
        std::uint64_t next_step;
        double want_x, want_yaw;
    };
    const double pi = std::numbers::pi;
    // Half-way blends would put the respawn at x 15 and the turn at yaw 0, facing the opposite
    // way; the short turn is 0.2 rad and passes through pi.
    const Case cases[] = {
        {"a respawn is not slid", fight(0, 0, 4, 1), fight(30, 0, 4, 1), 2, 30, 0},
        {"a turn across the back goes the short way", fight(0, pi - 0.1, 4, 1), fight(0, -pi + 0.1, 4, 1), 2, 0, pi},
        {"after a skipped step the latest is drawn", fight(0, 0, 4, 1), fight(1, 0.5, 4, 1), 3, 1, 0.5},
    };
    for (const Case& c : cases) {
        StepBlend blend;
        blend.blend(c.before, {1, 1});
        const combat::CombatView& shown = blend.blend(c.after, {c.next_step, 0.5});
        EXPECT_NEAR(shown.player.eye.x, c.want_x, 1e-9) << c.name;
        // The remainder compares headings modulo a full turn, so pi and -pi count as equal.
        EXPECT_NEAR(std::remainder(shown.player.yaw - c.want_yaw, 2 * pi), 0, 1e-9) << c.name;
    }
    // A list that changed its length is drawn as it is.
    StepBlend blend;
    blend.blend(fight(0, 0, 4, 1), {1, 1});
    combat::CombatView more = fight(0, 0, 5, 1);
    more.enemies.push_back(more.enemies[0]);
    // One enemy became two, so x is 5 and not the half-way 4.5.
    EXPECT_EQ(blend.blend(more, {2, 0.5}).enemies[0].feet.x, 5);
}

}  // namespace
