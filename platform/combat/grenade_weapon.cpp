#include <cmath>

#include "platform/combat/combat_kit.h"
#include "platform/combat/hitscan.h"
#include "platform/combat/thrown_grenade.h"

namespace combat {

int GrenadeWeapon::ammo() const { return ammo_; }

void GrenadeWeapon::set_ammo(int rounds) { ammo_ = rounds; }

bool GrenadeWeapon::throw_grenade() {
    if (ammo_ <= 0 || !is_active_and_enabled()) return false;
    --ammo_;
    // The thrower is the player object that holds this weapon; it throws
    // from its eye along its aim, lifted a little.
    engine::GameObject& thrower = game_object().parent() ? *game_object().parent() : game_object();
    engine::Vec3 from = thrower.position;
    double yaw = 0, pitch = 0;
    if (const auto* player = thrower.get_component<FirstPersonPlayer>()) {
        from = player->eye();
        yaw = player->yaw();
        pitch = player->pitch();
    }
    const engine::Vec3 d = direction_of(yaw, std::min(pitch + kThrowLift, FirstPersonPlayer::kMaxPitch));
    engine::GameObject& grenade = world().instantiate(build_thrown_grenade, from, thrower.rotation);
    if (auto* flight = grenade.get_component<ThrownGrenade>())
        flight->velocity = {d.x * kThrowSpeed, d.y * kThrowSpeed, d.z * kThrowSpeed};
    return true;
}

}  // namespace combat
