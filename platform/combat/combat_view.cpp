/*
 * Turns the current state of the fight into a CombatView of plain values for drawing. view_of
 * takes the kit from the world, then fills in the player, the enemies, the grenades and
 * explosions, the totals and the level, with player_view and pose_of doing the conversions. One
 * reading of the game time serves the player's and the explosions' ages, so these agree within a
 * view. Whatever is absent keeps the defaults of its struct.
 */
#include "platform/combat/combat_view.h"

#include "platform/combat/combat_kit.h"
#include "platform/combat/level_geometry.h"
#include "platform/combat/thrown_grenade.h"
#include "platform/engine/world.h"

namespace combat {

namespace {

// The first match wins, so a flinch hides firing. An enemy hit at 10.0 that shoots at 10.1 stays
// in Hit until 10.3, though its separate muzzle_flash flag is still set.
ActorView::Pose pose_of(const Enemy& enemy) {
    if (enemy.dead()) return ActorView::Pose::Dead;
    if (enemy.recently_hit()) return ActorView::Pose::Hit;
    if (enemy.muzzle_flash()) return ActorView::Pose::Fire;
    switch (enemy.state()) {
        case Enemy::State::Moving: return ActorView::Pose::Walk;
        case Enemy::State::Fighting:
        case Enemy::State::Alerted: return ActorView::Pose::Aim;
        case Enemy::State::Guard:
        case Enemy::State::Dead: break;
    }
    return ActorView::Pose::Idle;
}

PlayerView player_view(const FirstPersonPlayer& p, double now) {
    PlayerView view;
    view.present = true;
    view.eye = p.eye();
    view.yaw = p.yaw();
    view.pitch = p.pitch();
    view.weapon_slot = p.current_weapon_slot();
    view.recoil = p.recoil();
    view.hurt = p.hurt();
    view.hit_points = p.hit_points();
    view.moving = p.moving();
    view.shots_fired = p.shots_fired();
    view.dry_fires = p.dry_fires();
    view.since_hit = now - p.last_hit_time();
    view.since_kill = now - p.last_kill_time();
    view.marked_hits = p.marked_hits();
    // A hit without a source clears hurt_from, so the optional must be tested before it is read.
    if (p.hurt() > 0 && p.hurt_from()) {
        view.hurt_from_known = true;
        view.hurt_from = *p.hurt_from();
    }
    // 0 means a reload that has just begun, so none needs a value outside 0 to 1.
    view.reload = p.reloading() ? p.reload_progress() : -1;
    return view;
}

}  // namespace

CombatView view_of(engine::World& world) {
    CombatView view;
    CombatKit* kit = world.service<CombatKit>();
    if (!kit) return view;
    const double now = world.game_time();
    if (FirstPersonPlayer* p = kit->player(world)) view.player = player_view(*p, now);
    view.enemies.reserve(kit->active_enemies().size());
    for (const Enemy* enemy : kit->active_enemies()) {
        ActorView actor;
        actor.feet = enemy->feet();
        actor.yaw = enemy->yaw();
        actor.pose = pose_of(*enemy);
        // Counts from the killing hit too, which recently_hit() ignores.
        actor.since_hit = enemy->seconds_since_hit();
        // A flinch is timed from its hit, whatever the mind was doing.
        actor.pose_seconds = actor.pose == ActorView::Pose::Hit ? actor.since_hit : enemy->state_seconds();
        actor.muzzle_flash = enemy->muzzle_flash();
        actor.shots_fired = enemy->shots_fired();
        view.enemies.push_back(actor);
    }
    for (const ThrownGrenade* g : kit->grenades()) view.grenades.push_back({g->game_object().position});
    for (const Explosion& e : kit->explosions(now)) view.explosions.push_back({e.at, e.radius, now - e.time});
    view.explosions_total = kit->explosions_total();
    view.pickups_total = kit->pickups_total();
    if (const LevelGeometry* level = active_level_geometry(world)) {
        view.level_number = level->level_number();
        view.environment = level->map->environment;
    }
    return view;
}

}  // namespace combat
