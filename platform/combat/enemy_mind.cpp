// An enemy's mind: each state is a timed sequence that reads top to bottom
// as the behaviour it describes and hands over to the next state by name.
//   on guard  -> sees the player, hears a shot or an explosion, or is shot
//   alerted   -> a moment to react, then picks a firing position
//   moving    -> walks the navigation grid to it
//   fighting  -> bursts at the player while it can see them; moves again
//                when the player is lost from sight or has moved far
// While the player is held (a briefing, a pause, a result screen, dead) no
// state fires or walks: each keeps its place, turns to the player, and the
// time to react counts only in play.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/combat/combat_kit.h"
#include "platform/combat/enemy_aim.h"
#include "platform/combat/enemy_senses.h"
#include "platform/combat/geometry.h"

namespace combat {

namespace {

using senses::kLookInterval;
constexpr double kRunSpeed = 3.2;
constexpr double kWaypointReached = 0.3;

// Firing positions: searched on a grid around the enemy.
constexpr double kSearchReach = 8;
constexpr double kSearchStep = 2;
constexpr double kBestDistance = 15;
constexpr double kNearest = 6, kFarthest = 32;
constexpr double kCoverBonus = 6;
// A place this near a mate is worth less: the pack spreads out.
constexpr double kCrowded = 1.5, kCrowdPenalty = 4;
// Height of a crouching body: cover hides it when a box blocks the line
// from here while the eye sees over.
constexpr double kCrouchHeight = 1.0;
constexpr double kChestHeight = 1.2;

// Bursts.
constexpr int kBurstShots = 3;
constexpr double kBurstGap = 0.13;
constexpr double kPauseLow = 1.0, kPauseHigh = 2.0;
constexpr double kLostSightSeconds = 2.0;
constexpr double kHunterPatience = 1.0;
constexpr double kPlayerMovedFar = 12;
constexpr double kShotDamage = 4;

}  // namespace

FirstPersonPlayer* Enemy::target() const {
    CombatKit* kit = world().service<CombatKit>();
    if (!kit || !kit->live_combat()) return nullptr;
    FirstPersonPlayer* p = kit->player(world());
    return p && !p->dead() ? p : nullptr;
}

bool Enemy::holds_fire() const {
    CombatKit* kit = world().service<CombatKit>();
    return !kit || kit->player_held(world());
}

bool Enemy::sees(const FirstPersonPlayer& player) const {
    const engine::Vec3 from = eye(), to = player.eye();
    const double d = flat_distance(from, to);
    const bool aware = state_ != State::Guard;
    if (d > (aware ? senses::kAlertSightRange : senses::kSightRange)) return false;
    // A guard sees only ahead, except what stands right beside it.
    if (!aware && d > senses::kNoticeRange) {
        const double fx = std::sin(yaw_), fz = std::cos(yaw_);
        if (((to.x - from.x) * fx + (to.z - from.z) * fz) / d < senses::kFieldOfViewCos) return false;
    }
    CombatKit* kit = world().service<CombatKit>();
    return kit && kit->battlefield(world()).clear_line(from, to);
}

bool Enemy::hears_steps(const FirstPersonPlayer& player) const {
    return player.speed() > FirstPersonPlayer::kWalkSpeed + 0.5 &&
           flat_distance(feet(), player.feet()) <= senses::kRunningHeard;
}

bool Enemy::heard_noise() {
    CombatKit* kit = world().service<CombatKit>();
    if (!kit) return false;
    bool heard = false;
    const engine::Vec3 f = feet();
    for (const Noise& n : kit->noises()) {
        if (n.serial <= noise_seen_) continue;
        if (flat_distance(n.at, f) <= n.reach) heard = true;
    }
    if (!kit->noises().empty()) noise_seen_ = kit->noises().back().serial;
    return heard;
}

engine::Sequence Enemy::OnGuard() {
    // Looks start staggered by where each stands, so that a pack does not
    // think in one frame (and a scripted run draws nothing at random).
    const double stagger = std::fmod(std::abs(post_.x * 0.37 + post_.z * 0.61), 1.0);
    co_await engine::wait_seconds(kLookInterval * stagger);
    while (true) {
        if (const FirstPersonPlayer* p = target(); p && (sees(*p) || hears_steps(*p) || heard_noise())) {
            alert();
            co_return;
        }
        co_await engine::wait_seconds(kLookInterval);
    }
}

void Enemy::alert() {
    // The call to the pack is heard by the mates near enough, who alert in turn.
    if (CombatKit* kit = world().service<CombatKit>()) {
        kit->make_noise(eye(), senses::kAlertCallHeard);
        noise_seen_ = kit->noises().back().serial;  // not its own call
    }
    enter(State::Alerted, Alerted(random_between(world(), senses::kReactionLow, senses::kReactionHigh)));
}

engine::Sequence Enemy::Alerted(double reaction_seconds) {
    if (const FirstPersonPlayer* p = target()) face(p->feet());
    // The reaction counts only while the player can act: a briefing does
    // not leave the pack ready to fire the moment it closes.
    for (double left = reaction_seconds; left > 0;) {
        const double step = std::min(left, kLookInterval);
        co_await engine::wait_seconds(step);
        if (!holds_fire()) left -= step;
        else if (const FirstPersonPlayer* p = target()) face(p->feet());
    }
    while (true) {
        const FirstPersonPlayer* p = target();
        if (p) face(p->feet());
        if (!p || holds_fire()) {
            co_await engine::wait_seconds(kLookInterval);
            continue;
        }
        // Too near to look for a better place: it fights where it stands.
        if (flat_distance(feet(), p->feet()) < kNearest && sees(*p)) {
            enter(State::Fighting, Fighting());
            co_return;
        }
        std::vector<engine::Vec3> path = path_to_firing_position(*p);
        if (path.empty()) enter(State::Fighting, Fighting());
        else enter(State::Moving, MovingTo(std::move(path)));
        co_return;
    }
}

engine::Sequence Enemy::MovingTo(std::vector<engine::Vec3> path) {
    double looked = 0;
    while (!path.empty()) {
        co_await engine::next_frame();
        if (holds_fire()) {
            if (const FirstPersonPlayer* p = target()) face(p->feet());
            continue;
        }
        const double dt = world().delta_time();
        if (!step_along(path, kRunSpeed, dt)) break;  // stuck
        looked += dt;
        if (looked < kLookInterval) continue;
        looked = 0;
        // A hunter stops as soon as it has the player in its sights.
        if (const FirstPersonPlayer* p = target(); p && hunts && sees(*p) && flat_distance(feet(), p->feet()) < 25)
            break;
    }
    enter(State::Fighting, Fighting());
}

engine::Sequence Enemy::Fighting() {
    double unseen = 0;
    engine::Vec3 chosen_against;
    bool chose = false;
    while (true) {
        FirstPersonPlayer* p = target();
        if (!p) {
            co_await engine::wait_seconds(kLookInterval);
            continue;
        }
        if (!chose) chosen_against = p->feet(), chose = true;
        face(p->feet());
        if (holds_fire()) {
            co_await engine::wait_seconds(kLookInterval);
            continue;
        }
        if (!sees(*p)) {
            unseen += kLookInterval;
            if (unseen >= (hunts ? kHunterPatience : kLostSightSeconds)) {
                shots_on_sight_ = 0;  // it will have to find the range again
                enter(State::Alerted, Alerted(0.2));
                co_return;
            }
            co_await engine::wait_seconds(kLookInterval);
            continue;
        }
        unseen = 0;
        for (int shot = 0; shot < kBurstShots; ++shot) {
            if (FirstPersonPlayer* now = target(); now && !holds_fire()) shoot_at(*now);
            co_await engine::wait_seconds(kBurstGap);
        }
        co_await engine::wait_seconds(random_between(world(), kPauseLow, kPauseHigh));
        if (const FirstPersonPlayer* now = target(); now && flat_distance(now->feet(), chosen_against) > kPlayerMovedFar) {
            enter(State::Alerted, Alerted(0.1));
            co_return;
        }
    }
}

bool Enemy::step_along(std::vector<engine::Vec3>& path, double speed, double dt) {
    CombatKit* kit = world().service<CombatKit>();
    if (!kit || path.empty() || dt <= 0) return true;
    const engine::Vec3 from = feet();
    const engine::Vec3& next = path.front();
    const double dx = next.x - from.x, dz = next.z - from.z;
    const double d = std::sqrt(dx * dx + dz * dz);
    if (d <= kWaypointReached) {
        path.erase(path.begin());
        return true;
    }
    const double step = std::min(d, speed * dt);
    face(next);
    const engine::Vec3 to = kit->battlefield(world()).slide(from, dx / d * step, dz / d * step);
    game_object().position = to;
    return flat_distance(to, from) > 0.1 * step;
}

double Enemy::hit_chance(const FirstPersonPlayer& player) const {
    CombatKit* kit = world().service<CombatKit>();
    aim::Shot shot;
    if (kit) {
        shot.level = aim_level > 0 ? aim_level : kit->battlefield(world()).level_number();
        shot.difficulty = kit->difficulty;
    }
    shot.distance = flat_distance(feet(), player.feet());
    shot.shots_on_sight = shots_on_sight_;
    shot.target = player.speed() > FirstPersonPlayer::kWalkSpeed + 0.5 ? aim::Gait::Running
                  : player.moving()                                    ? aim::Gait::Walking
                                                                       : aim::Gait::Standing;
    return aim::hit_chance(shot);
}

void Enemy::shoot_at(FirstPersonPlayer& player) {
    CombatKit* kit = world().service<CombatKit>();
    if (!kit) return;
    ++shots_fired_;
    flash_until_ = world().game_time();
    kit->make_noise(eye(), senses::kEnemyShotHeard);
    // Walls and cover stop the shot whatever the aim.
    if (!kit->battlefield(world()).clear_line(eye(), raised(player.feet(), kChestHeight))) return;
    const double chance = hit_chance(player);
    ++shots_on_sight_;
    if (random_between(world(), 0, 1) < chance) player.damage(kShotDamage, eye());
}

// A place within reach from which the player can be seen, the nearer the
// better, at a good distance, preferring one behind cover that hides the
// body while the eye sees over it; else the way toward the player.
std::vector<engine::Vec3> Enemy::path_to_firing_position(const FirstPersonPlayer& player) {
    CombatKit* kit = world().service<CombatKit>();
    if (!kit) return {};
    const Battlefield& field = kit->battlefield(world());
    const engine::Vec3 here = feet(), target_eye = player.eye(), target_chest = raised(player.feet(), kChestHeight);
    constexpr int kSide = static_cast<int>(2 * kSearchReach / kSearchStep) + 1;
    const auto spot_at = [&](int ix, int iz) {
        return engine::Vec3{here.x + (-kSearchReach + kSearchStep * ix), here.y, here.z + (-kSearchReach + kSearchStep * iz)};
    };
    // The candidates lie on a grid. Those from which the player can be seen
    // are scored first, the cheapest tests first; the mates' crowding is
    // tallied only when one is found (far from the player, or hemmed in by
    // walls, no place ever is).
    struct Candidate {
        int ix, iz;
        double score;
    };
    std::array<Candidate, kSide * kSide> candidates;
    std::size_t found = 0;
    const engine::Vec3 target_feet = player.feet();
    // From far enough off, every place in reach is too far from the player.
    const bool all_too_far =
        flat_distance(here, target_feet) - (kSearchReach * std::numbers::sqrt2 + 1e-6) > kFarthest;
    for (int ix = 0; ix < kSide && !all_too_far; ++ix)
        for (int iz = 0; iz < kSide; ++iz) {
            const engine::Vec3 spot = spot_at(ix, iz);
            const double d = flat_distance(spot, target_feet);
            if (d < kNearest || d > kFarthest) continue;
            if (!field.nav().open_at(spot.x, spot.z) || !field.walkable(spot.x, spot.z)) continue;
            if (!field.clear_line(raised(spot, kEyeHeight - 0.1), target_eye)) continue;
            double score = -flat_distance(spot, here) - 0.5 * std::abs(d - kBestDistance);
            if (!field.clear_line(raised(spot, kCrouchHeight), target_chest)) score += kCoverBonus;
            candidates[found++] = {ix, iz, score};
        }
    std::optional<engine::Vec3> best;
    if (found > 0) {
        // Each mate near enough crowds only the few candidates around it, so
        // the crowding is tallied in one pass over the mates, and costs the
        // same however many enemies the level holds.
        std::array<double, kSide * kSide> crowding{};
        const auto index_range = [](double offset) {
            const int lo = static_cast<int>(std::ceil((offset - kCrowded + kSearchReach) / kSearchStep));
            const int hi = static_cast<int>(std::floor((offset + kCrowded + kSearchReach) / kSearchStep));
            return std::pair{std::max(lo, 0), std::min(hi, kSide - 1)};
        };
        // Every body moves once a frame, at most at a run.
        const double slack = kRunSpeed * std::max(0.0, world().delta_time()) + 0.01;
        for (const Enemy* other : kit->enemies_near(world(), here, kSearchReach + kCrowded, slack)) {
            if (other == this || other->dead()) continue;
            const engine::Vec3 mate = other->feet();
            const double mx = mate.x - here.x, mz = mate.z - here.z;
            if (std::abs(mx) > kSearchReach + kCrowded || std::abs(mz) > kSearchReach + kCrowded) continue;
            const auto [x0, x1] = index_range(mx);
            const auto [z0, z1] = index_range(mz);
            for (int ix = x0; ix <= x1; ++ix)
                for (int iz = z0; iz <= z1; ++iz)
                    if (flat_distance(mate, spot_at(ix, iz)) < kCrowded) crowding[static_cast<std::size_t>(ix * kSide + iz)] += kCrowdPenalty;
        }
        double best_score = -1e18;
        for (std::size_t c = 0; c < found; ++c) {
            const Candidate& k = candidates[c];
            const double score = k.score - crowding[static_cast<std::size_t>(k.ix * kSide + k.iz)];
            if (score > best_score) best_score = score, best = spot_at(k.ix, k.iz);
        }
    }
    if (best) {
        if (flat_distance(*best, here) < 0.5) return {};
        return field.nav().path(here, *best);
    }
    // Nothing in reach sees the player: close in along the grid, down the
    // distance field the whole pack shares.
    if (!last_way_) last_way_ = std::make_unique<NavGrid::SharedWay>();
    std::vector<engine::Vec3> way = field.nav().path_toward_shared_goal(here, player.feet(), last_way_.get());
    // Stop a fair way short; the fight state takes over when it sees them.
    while (way.size() > 1 && flat_distance(way.back(), player.feet()) < kNearest) way.pop_back();
    return way;
}

}  // namespace combat
