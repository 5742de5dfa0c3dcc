#include "platform/combat/auto_player.h"
#include "platform/combat/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/hitscan.h"
#include "platform/combat/thrown_grenade.h"
#include "platform/engine/widgets.h"

namespace combat {

namespace {

constexpr double kThink = 0.1;              // how often a state looks around
constexpr double kTurnRate = 9;             // radians per second, as a quick hand turns
constexpr double kWalkFacing = 0.6;         // walks only when facing the way this well
constexpr double kSightRange = 70;
constexpr double kInReach = 0.7;       // of the gun's range: where it starts shooting
// A gun that strays wider than this many degrees is put away for the
// sidearm beyond the farthest distance, and taken again within the nearest.
constexpr double kWideSpread = 3, kWideFarthest = 12, kWideNearest = 9;
constexpr double kReactionLow = 0.25, kReactionHigh = 0.45;
constexpr double kBurstLow = 0.35, kBurstHigh = 0.6;
constexpr double kGapLow = 0.15, kGapHigh = 0.3;
constexpr double kAimErrorBase = 0.12, kAimErrorPerMetre = 0.008;  // metres off, per metre away
constexpr double kAimRedraw = 0.6;
constexpr double kLostSight = 0.7;
constexpr double kHurt = 45;                // takes cover below this many hit points
constexpr double kHealBelow = 65;
constexpr double kCoverReach = 10, kCoverStep = 1.5;
constexpr double kCoverSeconds = 5, kCoverRest = 1.2;
// Once out of cover it fights on for a while before hiding again.
constexpr double kCoverEvery = 12;
// Hurt with no kit to heal, it fetches a pick-up this near.
constexpr double kFetchReach = 30;
constexpr double kGrenadeEvery = 5;
constexpr double kGroupRadius = 5;
constexpr int kGroupSize = 3;
constexpr double kGrenadeNear = 9, kGrenadeFar = 22;
// A grenade is worth it when a group stands this near where it lands.
constexpr double kGrenadeCatches = 4;
constexpr double kReplan = 1.5;
constexpr double kWaypointReached = 0.35;
constexpr double kAimHeight = 1.25;         // the chest
constexpr double kDegrees = 180 / std::numbers::pi;

// The steep launch angle of a full-strength throw from the eye that comes
// down `distance` away on flat ground: a high arc clears walls and rolls
// little.
double high_throw_angle(double distance) {
    const double v = GrenadeWeapon::kThrowSpeed, g = ThrownGrenade::kGravity, h = kEyeHeight;
    double best = std::numbers::pi / 4, best_error = 1e9;
    for (double a = std::numbers::pi / 4; a < 1.5; a += 0.002) {
        const double vy = v * std::sin(a), vx = v * std::cos(a);
        const double range = vx * (vy + std::sqrt(vy * vy + 2 * g * h)) / g;
        if (std::abs(range - distance) < best_error) best_error = std::abs(range - distance), best = a;
    }
    return best;
}

}  // namespace

// ---- senses -------------------------------------------------------------------------------

FirstPersonPlayer* AutoPlayer::body() const {
    // Asked many times a think: looked up once, kept as a handle that
    // empties if the body goes.
    if (FirstPersonPlayer* b = body_.get()) return b;
    FirstPersonPlayer* b = game_object().get_component<FirstPersonPlayer>();
    if (b) body_ = engine::Ref<FirstPersonPlayer>(b);
    return b;
}

CombatKit* AutoPlayer::kit() const { return world().service<CombatKit>(); }

bool AutoPlayer::sees(const Enemy& enemy) const {
    const FirstPersonPlayer* me = body();
    CombatKit* k = kit();
    if (!me || !k || enemy.dead()) return false;
    // Beyond the gun's reach an enemy is something to walk toward.
    const double reach = std::min(kSightRange, kInReach * me->current_weapon().ballistics.range);
    if (flat_distance(me->feet(), enemy.feet()) > reach) return false;
    const Battlefield& field = k->battlefield(world());
    return field.clear_line(me->eye(), raised(enemy.feet(), kAimHeight)) ||
           field.clear_line(me->eye(), raised(enemy.feet(), 1.65));
}

Enemy* AutoPlayer::nearest_enemy(bool in_sight) const {
    const FirstPersonPlayer* me = body();
    CombatKit* k = kit();
    if (!me || !k) return nullptr;
    Enemy* best = nullptr;
    double best_d = 1e18;
    for (Enemy* e : k->active_enemies())
        if (!e->dead())
            if (const double d = flat_distance(e->feet(), me->feet()); d < best_d && (!in_sight || sees(*e))) best_d = d, best = e;
    return best;
}

bool AutoPlayer::in_danger() const {
    const FirstPersonPlayer* me = body();
    CombatKit* k = kit();
    if (!me || !k) return false;
    const Battlefield& field = k->battlefield(world());
    for (const Enemy* e : k->active_enemies())
        if (!e->dead() && e->state() != Enemy::State::Guard && field.clear_line(e->eye(), raised(me->feet(), 1.2)))
            return true;
    return false;
}

// The nearest open place that no enemy on the hunt can see.
std::optional<engine::Vec3> AutoPlayer::cover_spot() const {
    const FirstPersonPlayer* me = body();
    CombatKit* k = kit();
    if (!me || !k) return std::nullopt;
    const Battlefield& field = k->battlefield(world());
    const engine::Vec3 here = me->feet();
    std::optional<engine::Vec3> best;
    double best_d = 1e18;
    for (double ox = -kCoverReach; ox <= kCoverReach; ox += kCoverStep)
        for (double oz = -kCoverReach; oz <= kCoverReach; oz += kCoverStep) {
            const engine::Vec3 spot{here.x + ox, here.y, here.z + oz};
            const double d = std::hypot(ox, oz);
            if (d >= best_d || !field.nav().open_at(spot.x, spot.z) || !field.walkable(spot.x, spot.z)) continue;
            const bool hidden = std::none_of(k->active_enemies().begin(), k->active_enemies().end(), [&](const Enemy* e) {
                return !e->dead() && e->state() != Enemy::State::Guard &&
                       field.clear_line(e->eye(), raised(spot, kEyeHeight));
            });
            if (hidden) best_d = d, best = spot;
        }
    return best;
}

engine::GameObject* AutoPlayer::nearest_volume() const {
    const FirstPersonPlayer* me = body();
    if (!me) return nullptr;
    CombatKit* k = kit();
    if (!k) return nullptr;
    engine::GameObject* best = nullptr;
    double best_d = 1e18;
    for (const CombatKit::Volume& v : k->volumes(world())) {
        engine::GameObject* o = v.object.get();
        if (!o || !v.trigger.get() || !o->live() || !o->active_in_hierarchy()) continue;
        if (const double d = flat_distance(o->position, me->feet()); d < best_d) best_d = d, best = o;
    }
    return best;
}

// Where to aim a grenade at a group of living enemies, if one is in reach
// and worth it: a high throw that comes down on the group's middle over
// whatever stands between, where the blast would see and badly hurt at
// least a group's worth of them (of those that stand: one on the move is
// gone before the fuse ends).
std::optional<engine::Vec3> AutoPlayer::grenade_target() const {
    const FirstPersonPlayer* me = body();
    CombatKit* k = kit();
    const GrenadeWeapon* grenades = me ? grenade_weapon_of(me->game_object()) : nullptr;
    if (!k || !grenades || grenades->ammo() <= 0) return std::nullopt;
    const Battlefield& field = k->battlefield(world());
    const engine::Vec3 eye = me->eye();
    for (const Enemy* centre : k->active_enemies()) {
        if (centre->dead()) continue;
        engine::Vec3 sum;
        int n = 0;
        for (const Enemy* e : k->active_enemies())
            if (!e->dead() && flat_distance(e->feet(), centre->feet()) <= kGroupRadius)
                sum = {sum.x + e->feet().x, 0, sum.z + e->feet().z}, ++n;
        if (n < kGroupSize) continue;
        const engine::Vec3 middle{sum.x / n, 0, sum.z / n};
        const double d = flat_distance(middle, me->feet());
        if (d < kGrenadeNear || d > kGrenadeFar) continue;
        const int caught = static_cast<int>(std::count_if(k->active_enemies().begin(), k->active_enemies().end(), [&](const Enemy* e) {
            return !e->dead() && e->state() != Enemy::State::Moving && flat_distance(e->feet(), middle) <= kGrenadeCatches &&
                   ThrownGrenade::blast_sees(field, middle, e->feet());
        }));
        if (caught < kGroupSize) continue;
        // The aim above the horizon that throws at full strength onto the middle.
        const double pitch = high_throw_angle(flat_distance(middle, eye)) - GrenadeWeapon::kThrowLift;
        const double yaw = std::atan2(middle.x - eye.x, middle.z - eye.z);
        const engine::Vec3 aim = direction_of(yaw, pitch);
        const engine::Vec3 velocity = GrenadeWeapon::throw_velocity(&field, eye, yaw, pitch);
        if (!GrenadeWeapon::flies_clear(field, eye, velocity, middle)) continue;
        return engine::Vec3{eye.x + aim.x * 10, eye.y + aim.y * 10, eye.z + aim.z * 10};
    }
    return std::nullopt;
}

// ---- intentions ----------------------------------------------------------------------------

void AutoPlayer::walk_to(const engine::Vec3& goal) {
    const FirstPersonPlayer* me = body();
    CombatKit* k = kit();
    if (!me || !k) return;
    const double now = world().game_time();
    if (goal_ && flat_distance(*goal_, goal) < 1.5 && now - planned_at_ < kReplan && !route_.empty()) return;
    goal_ = goal;
    planned_at_ = now;
    route_ = k->battlefield(world()).nav().path(me->feet(), goal);
}

bool AutoPlayer::arrived(double within) const {
    const FirstPersonPlayer* me = body();
    return !goal_ || !me || flat_distance(me->feet(), *goal_) <= within;
}

void AutoPlayer::press(std::string_view action) { presses_.push_back(action); }

void AutoPlayer::enter(engine::Sequence state) {
    stop_sequences("Plan");
    start_sequence("Plan", std::move(state));
}

// ---- states ------------------------------------------------------------------------------------

engine::Sequence AutoPlayer::Exploring() {
    look_point_.reset();
    fire_ = false;
    while (true) {
        FirstPersonPlayer* me = body();
        if (me && !me->dead()) {
            if (Enemy* seen = nearest_enemy(true)) {
                enter(Engaging(seen));
                co_return;
            }
            const Weapon& gun = me->current_weapon();
            if (gun.fires() && gun.magazine < gun.ballistics.magazine_size / 2 && !me->reloading()) press(actions::kReload);
            const GameHooks& hooks = kit()->hooks;
            if (me->hit_points() < kHealBelow && hooks.health_kits && hooks.health_kits() > 0) press(actions::kHeal);
            const bool kit_left = hooks.health_kits && hooks.health_kits() > 0;
            // Only a hurt body with no kit left looks for a pick-up.
            const engine::GameObject* pickup = me->hit_points() < kHealBelow && !kit_left ? nearest_volume() : nullptr;
            if (pickup && flat_distance(pickup->position, me->feet()) < kFetchReach) {
                walk_to(pickup->position);
            } else if (const Enemy* next = nearest_enemy(false)) {
                walk_to(next->feet());
            } else {
                enter(Collecting());
                co_return;
            }
        }
        co_await engine::wait_seconds(kThink);
    }
}

engine::Sequence AutoPlayer::Engaging(engine::Ref<Enemy> target) {
    stand();
    fire_ = false;
    double unseen = 0, next_draw = 0, burst_until = 0, gap_until = 0, last_grenade = -1e9;
    engine::Vec3 error;
    const double start = world().game_time();
    const double react_at = start + skill.reaction * random_between(world(), kReactionLow, kReactionHigh);
    while (true) {
        co_await engine::next_frame();
        FirstPersonPlayer* me = body();
        Enemy* e = target.get();
        const double now = world().game_time();
        if (!me || me->dead()) continue;
        if (!e || e->dead() || !e->is_active_and_enabled()) {
            // The next one in sight is engaged at once, without a new reaction.
            if (Enemy* next = nearest_enemy(true)) target = engine::Ref<Enemy>(next), e = next;
            else break;
        }
        if (me->hit_points() < kHurt && now - covered_at_ > kCoverEvery && in_danger() && cover_spot()) {
            enter(TakingCover());
            co_return;
        }
        if (!sees(*e)) {
            unseen += world().delta_time();
            if (unseen > kLostSight) break;
        } else {
            unseen = 0;
        }
        // A person's aim wanders off the chest, the more the farther.
        const double d = flat_distance(me->feet(), e->feet());
        if (now >= next_draw) {
            const double spread = skill.aim_error * (kAimErrorBase + kAimErrorPerMetre * d);
            error = {random_between(world(), -spread, spread), random_between(world(), -spread, spread) * 0.6,
                     random_between(world(), -spread, spread)};
            next_draw = now + kAimRedraw;
        }
        if (now - last_grenade > kGrenadeEvery) {
            if (const auto aim_at = grenade_target()) {
                look_point_ = *aim_at;
                fire_ = false;
                // Waits for the hand to come round, then throws.
                const engine::Vec3 eye = me->eye();
                const double pitch = std::atan2(aim_at->y - eye.y, flat_distance(*aim_at, eye));
                const double yaw = std::atan2(aim_at->x - eye.x, aim_at->z - eye.z);
                for (int k = 0; k < 30; ++k) {
                    co_await engine::next_frame();
                    if (const FirstPersonPlayer* b = body();
                        b && std::abs(b->pitch() - pitch) + std::abs(wrap_angle(b->yaw() - yaw)) < 0.02)
                        break;
                }
                press(actions::kGrenade);
                last_grenade = world().game_time();
                co_await engine::wait_seconds(0.2);
                continue;
            }
        }
        // A gun that strays wide (the shotgun) is for close work: farther
        // off the sidearm does better, and saves the shells.
        if (const int gun = me->gun_slot(); gun != FirstPersonPlayer::kDefaultWeaponSlot && !me->reloading()) {
            const Weapon& chosen = me->weapon(gun);
            const bool wide = chosen.ballistics.spread_degrees > kWideSpread;
            const bool on_gun = me->current_weapon_slot() == gun;
            if (wide && on_gun && d > kWideFarthest) press(actions::kSwitchWeapon);
            else if (wide && !on_gun && d < kWideNearest && chosen.magazine + chosen.reserve > 0) press(actions::kSwitchWeapon);
        }
        const engine::Vec3 f = e->feet();
        look_point_ = engine::Vec3{f.x + error.x, f.y + kAimHeight + error.y, f.z + error.z};
        // Bursts, once the first reaction has passed.
        if (now < react_at) fire_ = false;
        else if (fire_ && now >= burst_until) fire_ = false, gap_until = now + random_between(world(), kGapLow, kGapHigh);
        else if (!fire_ && now >= gap_until) fire_ = true, burst_until = now + random_between(world(), kBurstLow, kBurstHigh);
        if (me->current_weapon().fires() && me->current_weapon().magazine == 0) press(actions::kReload);
    }
    enter(Exploring());
}

engine::Sequence AutoPlayer::TakingCover() {
    covered_at_ = world().game_time();
    fire_ = false;
    look_point_.reset();
    if (const auto spot = cover_spot()) walk_to(*spot);
    const double start = world().game_time();
    while (!arrived(0.5) && world().game_time() - start < kCoverSeconds) co_await engine::wait_seconds(kThink);
    stand();
    const FirstPersonPlayer* me = body();
    const GameHooks& hooks = kit()->hooks;
    if (me && me->hit_points() < kHealBelow && hooks.health_kits && hooks.health_kits() > 0) press(actions::kHeal);
    press(actions::kReload);
    co_await engine::wait_seconds(kCoverRest);
    enter(Exploring());
}

engine::Sequence AutoPlayer::Collecting() {
    look_point_.reset();
    fire_ = false;
    while (true) {
        if (nearest_enemy(false)) {
            enter(Exploring());
            co_return;
        }
        if (const engine::GameObject* volume = nearest_volume()) walk_to(volume->position);
        else stand();
        co_await engine::wait_seconds(kThink * 5);
    }
}

// ---- the hands ---------------------------------------------------------------------------

void AutoPlayer::on_enable() { enter(Exploring()); }

void AutoPlayer::on_disable() {
    for (std::string_view action : actions::kKeys) world().input().release_key(action);
    presses_.clear();
    stand();
    fire_ = false;
}

void AutoPlayer::follow_route() {
    const FirstPersonPlayer* me = body();
    while (me && !route_.empty() && flat_distance(route_.front(), me->feet()) <= kWaypointReached) route_.erase(route_.begin());
}

void AutoPlayer::steer() {
    FirstPersonPlayer* me = body();
    engine::Input& in = world().input();
    follow_route();
    const engine::Vec3 eye = me->eye();
    std::optional<double> want_yaw, want_pitch;
    if (look_point_) {
        const engine::Vec3& p = *look_point_;
        want_yaw = std::atan2(p.x - eye.x, p.z - eye.z);
        want_pitch = std::atan2(p.y - eye.y, flat_distance(p, eye));
    } else if (!route_.empty()) {
        want_yaw = std::atan2(route_.front().x - eye.x, route_.front().z - eye.z);
        want_pitch = 0;
    }
    const double dt = world().fixed_delta_time();
    const double most = kTurnRate * dt;
    double yaw_off = 0, pitch_off = 0;
    if (want_yaw) {
        // The turns of earlier steps of this frame are still to reach the
        // body, which reads the look once a frame: they add up.
        const double pending_yaw = in.axis(actions::kLookX) / kDegrees, pending_pitch = in.axis(actions::kLookY) / kDegrees;
        yaw_off = wrap_angle(*want_yaw - me->yaw() - pending_yaw);
        pitch_off = *want_pitch - me->pitch() - pending_pitch;
        const double turn = std::clamp(yaw_off, -most, most), tilt = std::clamp(pitch_off, -most, most);
        in.add_axis(std::string(actions::kLookX), turn * kDegrees);
        in.add_axis(std::string(actions::kLookY), tilt * kDegrees);
        yaw_off -= turn;
        pitch_off -= tilt;
    }
    const bool walk = !route_.empty() && !look_point_ && std::abs(yaw_off) < kWalkFacing;
    if (walk) in.press_key(std::string(actions::kForward));
    else in.release_key(actions::kForward);
    const bool aimed = std::abs(yaw_off) + std::abs(pitch_off) < fire_tolerance_;
    if (fire_ && aimed) in.press_key(std::string(actions::kFire));
    else in.release_key(actions::kFire);
}

void AutoPlayer::fixed_update() {
    FirstPersonPlayer* me = body();
    engine::Input& in = world().input();
    CombatKit* k = kit();
    // Dead, or held by a pause or a dialog: the hands let go and wait.
    if (!me || me->dead() || (k && !k->in_play())) {
        for (std::string_view action : actions::kKeys) in.release_key(action);
        return;
    }
    // Each press is a tap: the body's next frame sees it as one press.
    for (std::string_view action : presses_) in.tap_key(std::string(action));
    presses_.clear();
    steer();
}

}  // namespace combat
