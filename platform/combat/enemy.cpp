#include <cmath>

#include "platform/combat/combat_kit.h"
#include "platform/combat/hooks_call.h"
#include "platform/engine/widgets.h"

namespace combat {

double Enemy::hit_points() const { return hit_points_; }

bool Enemy::dead() const { return hit_points_ <= 0; }

bool Enemy::corpse() const { return corpse_; }

void Enemy::damage(double amount) {
    if (dead()) return;
    if (!std::isfinite(amount) || amount <= 0) return;
    hit_points_ -= amount;
    if (!dead()) return;
    // The game hears of the death first, in the frame of the killing hit;
    // the enemy's own death handling follows.
    call_hook(world(), &GameHooks::enemy_killed);
    die();
}

void Enemy::die() {
    corpse_ = true;
    attack_clock_ = 0;
    if (auto* sound = game_object().get_component<engine::AudioSource>()) sound->play_from_start();
    // Falls over backwards: a quarter turn about the local x axis.
    game_object().rotation = engine::Quat{-0.7071067811865476, 0, 0, 0.7071067811865476};
}

void Enemy::update() {
    const CombatKit* kit = world().service<CombatKit>();
    if (dead() || !kit || !kit->enemies_attack) {
        attack_clock_ = 0;
        return;
    }
    FirstPersonPlayer* target = kit->player(world());
    if (!target || target->dead()) return;
    attack_clock_ += world().delta_time();
    while (attack_clock_ >= kAttackIntervalSeconds && !dead()) {
        attack_clock_ -= kAttackIntervalSeconds;
        target->damage(kAttackDamage);
        if (target->dead()) break;
    }
}

}  // namespace combat
