#include "platform/combat/combat_kit.h"

#include <algorithm>
#include <limits>

#include "platform/combat/geometry.h"
#include "platform/engine/widgets.h"

namespace combat {

namespace {

// A hit that leaves nothing: the whole remaining count and one more.
double lethal_damage(double hit_points) { return std::max(hit_points, 0.0) + 1; }

// A token hit on a body that is already down.
constexpr double kHitOnBody = 10;

}  // namespace

FirstPersonPlayer* CombatKit::player(engine::World& world) const {
    for (FirstPersonPlayer* p : world.find_components<FirstPersonPlayer>())
        if (p->game_object().active_in_hierarchy()) return p;
    return nullptr;
}

GrenadeWeapon* CombatKit::grenade_weapon(engine::World& world) const {
    FirstPersonPlayer* p = player(world);
    return p ? grenade_weapon_of(p->game_object()) : nullptr;
}

bool CombatKit::kill_one(engine::World& world) {
    for (Enemy* enemy : world.find_components<Enemy>())
        if (!enemy->dead() && enemy->is_active_and_enabled()) {
            enemy->damage(lethal_damage(enemy->hit_points()));
            return true;
        }
    return false;
}

bool CombatKit::hit_dead(engine::World& world) {
    for (Enemy* enemy : world.find_components<Enemy>())
        if (enemy->dead()) {
            enemy->damage(kHitOnBody);
            return true;
        }
    return false;
}

void CombatKit::damage_player(engine::World& world, double amount) {
    if (FirstPersonPlayer* p = player(world)) p->damage(amount);
}

void CombatKit::kill_player(engine::World& world) {
    if (FirstPersonPlayer* p = player(world)) p->damage(lethal_damage(p->hit_points()));
}

bool CombatKit::throw_grenade(engine::World& world) {
    GrenadeWeapon* weapon = grenade_weapon(world);
    return weapon && weapon->throw_grenade();
}

bool CombatKit::enter(engine::World& world, std::string_view tag) {
    FirstPersonPlayer* p = player(world);
    if (!p) return false;
    engine::GameObject& mover = p->game_object();
    engine::GameObject* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (engine::GameObject* o : world.objects()) {
        if (o->tag() != tag || !o->active_in_hierarchy() || !o->get_component<engine::TriggerVolume>()) continue;
        const double d = distance_squared(o->position, mover.position);
        if (d < best) {  // ties keep the first in scene order
            best = d;
            nearest = o;
        }
    }
    if (!nearest) return false;
    world.enter_trigger(mover, *nearest);
    return true;
}

void CombatKit::aim_use(engine::World& world) {
    if (FirstPersonPlayer* p = player(world)) p->set_use_crosshair(true);
}

void CombatKit::aim_weapon(engine::World& world) {
    if (FirstPersonPlayer* p = player(world)) p->set_use_crosshair(false);
}

void CombatKit::restart(engine::World& world) {
    if (FirstPersonPlayer* p = player(world)) p->restart();
}

}  // namespace combat
