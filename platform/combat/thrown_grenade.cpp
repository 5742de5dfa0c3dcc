#include "platform/combat/thrown_grenade.h"

#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "platform/combat/hooks_call.h"
#include "platform/engine/widgets.h"

namespace combat {

void ThrownGrenade::start() {
    call_hook(world(), &GameHooks::grenade_thrown);
    start_sequence("Fuse", Fuse());
}

engine::Sequence ThrownGrenade::Fuse() {
    co_await engine::wait_seconds(kFuseSeconds);
    burst();
}

void ThrownGrenade::burst() {
    if (auto* sound = game_object().get_component<engine::AudioSource>()) sound->play_from_start();
    const engine::Vec3 at = game_object().position;
    // Collected first: a death reported to the game may reveal or spawn others.
    std::vector<engine::Ref<Enemy>> caught;
    for (Enemy* enemy : world().find_components<Enemy>())
        if (!enemy->dead() && enemy->is_active_and_enabled() &&
            distance_squared(enemy->game_object().position, at) <= kBlastRadius * kBlastRadius)
            caught.emplace_back(enemy);
    for (const auto& enemy : caught)
        if (Enemy* e = enemy.get()) e->damage(kBlastDamage);
    world().destroy(game_object());
}

engine::GameObject& build_thrown_grenade(engine::World& world) {
    engine::GameObject& grenade = world.create_object("Grenade");
    grenade.add_component<engine::AudioSource>("GrenadeBlast");
    grenade.add_component<ThrownGrenade>();
    return grenade;
}

}  // namespace combat
