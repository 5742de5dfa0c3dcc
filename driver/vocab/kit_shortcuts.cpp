/*
 * Picks a target out of the world for script steps that act on the fight directly, then makes one
 * combat or engine call on it. Each function returns false and changes nothing when no target
 * matches, so the caller can tell a step that landed from one that found nothing to act on.
 */
#include "driver/vocab/kit_shortcuts.h"

#include <algorithm>
#include <limits>

#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"

namespace commando::driver {

namespace {

// A token hit on a body that is already down.
constexpr double kHitOnBody = 10;

}  // namespace

bool kill_one_enemy(engine::World& world) {
    for (combat::Enemy* enemy : world.find_components<combat::Enemy>())
        if (!enemy->dead() && enemy->is_active_and_enabled()) {
            // With 30 hit points left the damage is 31; a count of -5 is raised to 0 first, so the
            // hit is still 1.
            enemy->damage(std::max(enemy->hit_points(), 0.0) + 1);  // the whole count and one more
            return true;
        }
    return false;
}

bool hit_dead_enemy(engine::World& world) {
    for (combat::Enemy* enemy : world.find_components<combat::Enemy>())
        if (enemy->dead()) {
            enemy->damage(kHitOnBody);
            return true;
        }
    return false;
}

bool enter_nearest_trigger(engine::World& world, std::string_view tag) {
    const combat::CombatKit* kit = world.service<combat::CombatKit>();
    combat::FirstPersonPlayer* player = kit ? kit->player(world) : nullptr;
    if (!player) return false;
    engine::GameObject& mover = player->game_object();
    engine::GameObject* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (engine::GameObject* o : world.objects()) {
        if (o->tag() != tag || !o->active_in_hierarchy() || !o->get_component<engine::TriggerVolume>()) continue;
        // Squared distances rank the same as true ones, so no root is taken.
        const double d = combat::distance_squared(o->position, mover.position);
        if (d < best) {
            best = d;
            nearest = o;
        }
    }
    if (!nearest) return false;
    world.enter_trigger(mover, *nearest);
    return true;
}

}  // namespace commando::driver
