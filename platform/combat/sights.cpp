/*
 * Runs the same trace as a fired pellet, from the eye along the aim as far as the held weapon
 * reaches, but with no spread, no round spent and no noise made.
 */
#include "platform/combat/sights.h"

#include "platform/combat/combat_kit.h"
#include "platform/combat/hitscan.h"

namespace combat {

bool enemy_in_sights(engine::World& world) {
    CombatKit* kit = world.service<CombatKit>();
    const FirstPersonPlayer* player = kit ? kit->player(world) : nullptr;
    if (!player || player->dead()) return false;
    const Weapon& held = player->weapon(player->current_weapon_slot());
    if (!held.fires()) return false;
    const ShotResult shot =
        trace_shot(kit->battlefield(world), kit->active_enemies(), player->eye(), player->aim_direction(), held.ballistics.range);
    return shot.enemy != nullptr;
}

}  // namespace combat
