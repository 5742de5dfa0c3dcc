// An enemy's hit points, death and body; its mind is in enemy_mind.cpp.
#include <cmath>

#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "platform/combat/hooks_call.h"
#include "platform/engine/widgets.h"

namespace combat {

namespace {

constexpr double kFlashSeconds = 0.06;
constexpr double kHitSeconds = 0.3;

}  // namespace

double Enemy::hit_points() const { return hit_points_; }

bool Enemy::dead() const { return hit_points_ <= 0; }

bool Enemy::corpse() const { return corpse_; }

engine::Vec3 Enemy::feet() const { return game_object().position; }

engine::Vec3 Enemy::eye() const {
    const engine::Vec3 f = feet();
    return {f.x, f.y + kEyeHeight - 0.1, f.z};
}

double Enemy::state_seconds() const { return world().game_time() - state_since_; }

bool Enemy::muzzle_flash() const { return world().game_time() < flash_until_ + kFlashSeconds; }

bool Enemy::recently_hit() const { return world().game_time() - hit_at_ < kHitSeconds; }

double Enemy::seconds_since_hit() const { return world().game_time() - struck_at_; }

void Enemy::awake() {
    post_ = game_object().position;
    const engine::Quat& q = game_object().rotation;
    yaw_ = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
}

void Enemy::on_enable() {
    if (CombatKit* kit = world().service<CombatKit>()) {
        kit->add(*this);
        // Hears only what sounds from now on, not the shots before it came.
        if (!kit->noises().empty()) noise_seen_ = kit->noises().back().serial;
    }
    if (dead()) return;
    if (hunts) enter(State::Alerted, Alerted(0.5));
    else enter(State::Guard, OnGuard());
}

void Enemy::on_disable() {
    if (CombatKit* kit = world().service<CombatKit>()) kit->remove(*this);
}

void Enemy::damage(double amount) {
    if (dead()) return;
    if (!std::isfinite(amount) || amount <= 0) return;
    hit_points_ -= amount;
    struck_at_ = world().game_time();
    if (!dead()) {
        hit_at_ = struck_at_;
        // A guard that is shot in a live fight knows at once that it is under fire.
        const CombatKit* kit = world().service<CombatKit>();
        if (kit && kit->live_combat() && state_ == State::Guard && is_active_and_enabled())
            enter(State::Alerted, Alerted(0.3));
        return;
    }
    // The game hears of the death first, in the frame of the killing hit;
    // the enemy's own death handling follows.
    call_hook(world(), &GameHooks::enemy_killed);
    die();
}

void Enemy::die() {
    corpse_ = true;
    state_ = State::Dead;
    state_since_ = world().game_time();
    stop_sequences("Mind");
    if (auto* sound = game_object().get_component<engine::AudioSource>()) sound->play_from_start();
    // Falls over backwards: a quarter turn about the local x axis.
    game_object().rotation = engine::Quat{-0.7071067811865476, 0, 0, 0.7071067811865476};
}

void Enemy::enter(State state, engine::Sequence sequence) {
    state_ = state;
    state_since_ = world().game_time();
    // The state that asks for the change ends with this call.
    stop_sequences("Mind");
    start_sequence("Mind", std::move(sequence));
}

void Enemy::face(const engine::Vec3& point) {
    const engine::Vec3 f = feet();
    const double dx = point.x - f.x, dz = point.z - f.z;
    if (dx * dx + dz * dz < 1e-9) return;
    yaw_ = std::atan2(dx, dz);
    game_object().rotation = yaw_rotation(yaw_);
}

}  // namespace combat
