// The player's body and hands: looking, walking, the weapon's trigger and
// reload, the press-once actions, and walking a route for the driver.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/enemy_senses.h"
#include "platform/combat/geometry.h"
#include "platform/combat/hitscan.h"
#include "platform/combat/hooks_call.h"

namespace combat {

namespace {

constexpr double kDegrees = std::numbers::pi / 180;
// Recoil and the red edge of a hit fade this fast (per second).
constexpr double kRecoilFade = 8;
constexpr double kHurtFade = 2;
// A route point counts as reached this close.
constexpr double kRouteReached = 0.3;
// Rounding in sums of frame times: a cooldown this close to 0 is over.
constexpr double kTimeSlack = 1e-9;

}  // namespace

// ---- the body ----------------------------------------------------------------------------

engine::Vec3 FirstPersonPlayer::feet() const { return game_object().position; }

engine::Vec3 FirstPersonPlayer::eye() const {
    const engine::Vec3 f = feet();
    return {f.x, f.y + kEyeHeight, f.z};
}

double FirstPersonPlayer::yaw() const {
    // The body turns about y only, so the rotation holds the yaw alone.
    const engine::Quat& q = game_object().rotation;
    const double fx = 2 * (q.x * q.z + q.w * q.y), fz = 1 - 2 * (q.x * q.x + q.y * q.y);
    return std::atan2(fx, fz);
}

void FirstPersonPlayer::set_look(double yaw, double pitch) {
    if (!std::isfinite(yaw) || !std::isfinite(pitch)) return;
    game_object().rotation = yaw_rotation(wrap_angle(yaw));
    pitch_ = std::clamp(pitch, -kMaxPitch, kMaxPitch);
}

void FirstPersonPlayer::look_at(const engine::Vec3& point) {
    const engine::Vec3 e = eye();
    const double dx = point.x - e.x, dy = point.y - e.y, dz = point.z - e.z;
    const double flat = std::sqrt(dx * dx + dz * dz);
    if (flat < 1e-9 && std::abs(dy) < 1e-9) return;
    set_look(std::atan2(dx, dz), std::atan2(dy, flat));
}

engine::Vec3 FirstPersonPlayer::aim_direction() const { return direction_of(yaw(), pitch_); }

void FirstPersonPlayer::on_enable() {
    if (CombatKit* kit = world().service<CombatKit>()) kit->add(*this);
}

void FirstPersonPlayer::on_disable() {
    if (CombatKit* kit = world().service<CombatKit>()) kit->remove(*this);
}

bool FirstPersonPlayer::pressed(std::string_view action) const { return world().input().key_pressed(action); }

void FirstPersonPlayer::update() {
    const double dt = world().delta_time();
    recoil_ = std::max(0.0, recoil_ - kRecoilFade * dt);
    hurt_ = std::max(0.0, hurt_ - kHurtFade * dt);
    if (dead()) {
        speed_ = 0;
        route_.clear();
        return;
    }
    if (const CombatKit* kit = world().service<CombatKit>(); kit && !kit->in_play()) {
        // Held by a pause or a dialog: the hands do nothing, and what they
        // pressed meanwhile is not kept for later.
        speed_ = 0;
        cooldown_ = std::max(0.0, cooldown_ - dt);
        trigger_pulled_ = false;
        return;
    }
    read_look();
    read_presses();
    move(dt);
    work_weapon(dt);
    if (CombatKit* kit = world().service<CombatKit>()) kit->touch_volumes(world(), *this);
}

void FirstPersonPlayer::read_look() {
    const engine::Input& in = world().input();
    const double turn = in.axis(actions::kLookX), tilt = in.axis(actions::kLookY);
    if (turn != 0 || tilt != 0) set_look(yaw() + turn * kDegrees, pitch_ + tilt * kDegrees);
}

void FirstPersonPlayer::read_presses() {
    if (pressed(actions::kReload)) reload();
    if (pressed(actions::kGrenade))
        if (GrenadeWeapon* grenades = grenade_weapon_of(game_object())) grenades->throw_grenade();
    if (pressed(actions::kHeal)) call_hook(world(), &GameHooks::use_health_kit);
    if (pressed(actions::kSwitchWeapon)) switch_weapon();
}

void FirstPersonPlayer::move(double dt) {
    const engine::Input& in = world().input();
    double forward = (in.key_held(actions::kForward) ? 1 : 0) - (in.key_held(actions::kBack) ? 1 : 0);
    const double right = (in.key_held(actions::kRight) ? 1 : 0) - (in.key_held(actions::kLeft) ? 1 : 0);
    follow_route(forward);
    speed_ = 0;
    if ((forward == 0 && right == 0) || dt <= 0) return;
    const double y = yaw();
    double dx = std::sin(y) * forward + std::cos(y) * right;
    double dz = std::cos(y) * forward - std::sin(y) * right;
    const double n = std::sqrt(dx * dx + dz * dz);
    const double v = (in.key_held(actions::kRun) ? kRunSpeed : kWalkSpeed);
    dx = dx / n * v * dt;
    dz = dz / n * v * dt;
    CombatKit* kit = world().service<CombatKit>();
    const engine::Vec3 from = feet();
    const engine::Vec3 to = kit ? kit->battlefield(world()).slide(from, dx, dz) : engine::Vec3{from.x + dx, from.y, from.z + dz};
    game_object().position = to;
    speed_ = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z)) / dt;
    if (!route_.empty() && speed_ < 0.05 * kWalkSpeed) route_.clear();  // stuck: no way left
}

// ---- walking a route ------------------------------------------------------------------------

bool FirstPersonPlayer::walk_to(const engine::Vec3& target, double stop_within) {
    CombatKit* kit = world().service<CombatKit>();
    if (!kit) return false;
    route_target_ = target;
    route_stop_ = stop_within;
    const engine::Vec3 f = feet();
    const double dx = target.x - f.x, dz = target.z - f.z;
    if (dx * dx + dz * dz <= stop_within * stop_within) {
        route_.clear();
        return true;
    }
    route_ = kit->battlefield(world()).nav().path(f, target);
    return !route_.empty();
}

// Turns the body toward the next point of the route and walks it forward.
void FirstPersonPlayer::follow_route(double& forward) {
    if (route_.empty()) return;
    const engine::Vec3 f = feet();
    const double tx = route_target_.x - f.x, tz = route_target_.z - f.z;
    if (tx * tx + tz * tz <= route_stop_ * route_stop_) {
        route_.clear();
        return;
    }
    while (!route_.empty()) {
        const double dx = route_.front().x - f.x, dz = route_.front().z - f.z;
        if (dx * dx + dz * dz > kRouteReached * kRouteReached) break;
        route_.erase(route_.begin());
    }
    if (route_.empty()) return;
    const engine::Vec3& next = route_.front();
    game_object().rotation = yaw_rotation(std::atan2(next.x - f.x, next.z - f.z));
    forward = 1;
}

// ---- the weapon ---------------------------------------------------------------------------

Weapon& FirstPersonPlayer::held() { return weapons_[static_cast<std::size_t>(current_slot_)]; }

void FirstPersonPlayer::pull_trigger(int pulls) {
    if (pulls > 0) pending_pulls_ += pulls;
}

void FirstPersonPlayer::reload() {
    Weapon& w = held();
    if (!w.fires() || reloading() || dead()) return;
    const bool spares = w.shown == AmmoShown::Magazine || w.reserve > 0;
    if (w.magazine >= w.ballistics.magazine_size || !spares) return;
    reload_left_ = reload_length_ = w.ballistics.reload_seconds;
}

double FirstPersonPlayer::reload_progress() const {
    if (!reloading() || reload_length_ <= 0) return 0;
    return std::clamp(1 - reload_left_ / reload_length_, 0.0, 1.0);
}

void FirstPersonPlayer::finish_reload() {
    Weapon& w = held();
    const int room = w.ballistics.magazine_size - w.magazine;
    if (w.shown == AmmoShown::Magazine) {  // the kit's sidearm: spares without end
        w.magazine += room;
        return;
    }
    const int taken = std::min(room, w.reserve);
    w.magazine += taken;
    w.reserve -= taken;
}

void FirstPersonPlayer::work_weapon(double dt) {
    // While the trigger stays pulled the cooldown keeps what a frame
    // overshoots, so the rate is the weapon's in game time at any frame
    // rate and a long frame may fire more than once; a fresh pull fires at once.
    cooldown_ -= dt;
    if (!trigger_pulled_) cooldown_ = std::max(0.0, cooldown_);
    trigger_pulled_ = false;
    if (reloading()) {
        reload_left_ -= dt;
        if (reload_left_ <= 0) {
            reload_left_ = 0;
            finish_reload();
        }
        return;
    }
    Weapon& w = held();
    if (!w.fires()) {
        pending_pulls_ = 0;
        return;
    }
    // A tap of the trigger between two frames is one shot.
    bool tapped = pressed(actions::kFire);
    while (cooldown_ <= kTimeSlack) {
        if (!tapped && !world().input().key_held(actions::kFire) && pending_pulls_ <= 0) break;
        if (w.magazine <= 0) {
            ++dry_fires_;
            // An empty gun reloads by itself; a gun with nothing left is put
            // away for the sidearm, whose spares never run out.
            reload();
            if (!reloading()) select_weapon_slot(kDefaultWeaponSlot);
            return;
        }
        fire_once();
        tapped = false;
        if (pending_pulls_ > 0) --pending_pulls_;
    }
    trigger_pulled_ = world().input().key_held(actions::kFire) || pending_pulls_ > 0;
}

void FirstPersonPlayer::fire_once() {
    Weapon& w = held();
    --w.magazine;
    cooldown_ += 1.0 / w.ballistics.rounds_per_second;
    recoil_ = 1;
    ++shots_fired_;
    CombatKit* kit = world().service<CombatKit>();
    if (!kit) return;
    const Battlefield& field = kit->battlefield(world());
    const engine::Vec3 from = eye(), aim = aim_direction();
    // Collected first: a death reported to the game may reveal a pack.
    std::vector<std::pair<engine::Ref<Enemy>, double>> hits;
    for (int p = 0; p < w.ballistics.pellets; ++p) {
        const double u = random_between(world(), 0, 1), v = random_between(world(), 0, 1);
        const engine::Vec3 dir = spread(aim, w.ballistics.spread_degrees, u, v);
        const ShotResult shot = trace_shot(field, kit->active_enemies(), from, dir, w.ballistics.range);
        if (shot.enemy) hits.emplace_back(shot.enemy, w.ballistics.damage * part_multiplier(shot.part));
    }
    kit->make_noise(from, senses::kPlayerShotHeard);
    for (auto& [enemy, amount] : hits)
        if (Enemy* e = enemy.get()) {
            ++hits_landed_;
            strike(*e, amount);
        }
}

void FirstPersonPlayer::strike(Enemy& enemy, double amount) {
    const bool was_alive = !enemy.dead();
    enemy.damage(amount);
    if (!was_alive) return;
    ++marked_hits_;
    last_hit_time_ = world().game_time();
    if (enemy.dead()) last_kill_time_ = last_hit_time_;
}

}  // namespace combat
