#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "platform/combat/thrown_grenade.h"

namespace combat {

int GrenadeWeapon::ammo() const { return ammo_; }

void GrenadeWeapon::set_ammo(int rounds) { ammo_ = rounds; }

bool GrenadeWeapon::throw_grenade() {
    if (ammo_ <= 0 || !is_active_and_enabled()) return false;
    --ammo_;
    // The thrower is the player object that holds this weapon.
    const engine::GameObject& thrower = game_object().parent() ? *game_object().parent() : game_object();
    world().instantiate(build_thrown_grenade, point_ahead(thrower.position, thrower.rotation, kThrowDistance),
                        thrower.rotation);
    return true;
}

}  // namespace combat
