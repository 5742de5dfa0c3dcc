/*
 * Draws the fight between two game steps by mixing the previous step's view with the latest.
 * StepBlend::blend first updates its stored views from the step count, then mixes positions and
 * angles into shown_. It returns either the caller's own view or shown_, which the next call may
 * overwrite.
 */
#include "platform/client/world_blend.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client {

namespace {

double distance(const engine::Vec3& a, const engine::Vec3& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// `from` toward `to`, unless the body jumped.
engine::Vec3 blend_point(const engine::Vec3& from, const engine::Vec3& to, double t) {
    if (distance(from, to) > StepBlend::kJump) return to;
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t};
}

}  // namespace

double blend_angle(double a, double b, double t) {
    // remainder brings the turn into -pi to pi: from 3.0 to -3.0 the difference of -6 becomes
    // about 0.28, a short turn onward.
    double turn = std::remainder(b - a, 2 * std::numbers::pi);
    return a + turn * t;
}

const combat::CombatView& StepBlend::blend(const combat::CombatView& latest, StepPhase phase) {
    if (!has_latest_ || phase.step != step_) {
        // Only the directly following step gives a pair to blend; after a skipped or reset count
        // the latest view is drawn as it is.
        has_previous_ = has_latest_ && phase.step == step_ + 1;
        if (has_previous_) previous_ = latest_;
        step_ = phase.step;
    }
    latest_ = latest;
    has_latest_ = true;
    const double t = std::clamp(phase.between, 0.0, 1.0);
    if (!has_previous_ || t >= 1) return latest;
    shown_ = latest;
    const combat::PlayerView& was = previous_.player;
    combat::PlayerView& player = shown_.player;
    // An eye that jumped keeps its new yaw and pitch too.
    if (was.present && player.present && distance(was.eye, player.eye) <= kJump) {
        player.eye = blend_point(was.eye, player.eye, t);
        player.yaw = blend_angle(was.yaw, player.yaw, t);
        player.pitch = was.pitch + (player.pitch - was.pitch) * t;
    }
    // Bodies are matched by their place in the list; a list that changed
    // its length is drawn as it is.
    if (previous_.enemies.size() == shown_.enemies.size())
        for (std::size_t i = 0; i < shown_.enemies.size(); ++i) {
            combat::ActorView& enemy = shown_.enemies[i];
            enemy.feet = blend_point(previous_.enemies[i].feet, enemy.feet, t);
            enemy.yaw = blend_angle(previous_.enemies[i].yaw, enemy.yaw, t);
        }
    if (previous_.grenades.size() == shown_.grenades.size())
        for (std::size_t i = 0; i < shown_.grenades.size(); ++i)
            shown_.grenades[i].at = blend_point(previous_.grenades[i].at, shown_.grenades[i].at, t);
    return shown_;
}

}  // namespace client
