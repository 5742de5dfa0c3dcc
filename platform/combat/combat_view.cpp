#include "platform/combat/combat_view.h"

#include "platform/combat/combat_kit.h"
#include "platform/engine/world.h"

namespace combat {

CombatView view_of(engine::World& world) {
    CombatView view;
    if (const CombatKit* kit = world.service<CombatKit>()) {
        if (FirstPersonPlayer* p = kit->player(world)) {
            view.player.present = true;
            const engine::Vec3 feet = p->game_object().position;
            view.player.eye = {feet.x, feet.y + 1.7, feet.z};
            view.player.weapon_slot = p->current_weapon_slot();
            view.player.hit_points = p->hit_points();
        }
    }
    for (Enemy* enemy : world.find_components<Enemy>()) {
        if (!enemy->game_object().active_in_hierarchy()) continue;
        ActorView actor;
        actor.feet = enemy->game_object().position;
        actor.pose = enemy->dead() ? ActorView::Pose::Dead : ActorView::Pose::Idle;
        view.enemies.push_back(actor);
    }
    return view;
}

}  // namespace combat
