/*
 * Places the player, shows the first enemy group and turns kills reported to it into saved coins,
 * while totalEnemies runs round a short countdown.
 */
#include "gameplay/Survival_LevelHandler.h"

#include "gameplay/spawn_point.h"
#include "platform/engine/world.h"
#include "progress/keys.h"

namespace commando {

void Survival_LevelHandler::awake() { move_to_spawn(Player, PlayerSpawnPosition); }

void Survival_LevelHandler::start() {
    if (!Enemies.empty()) engine::show(Enemies[0]);
}

void Survival_LevelHandler::enemy_killed() {
    --totalEnemies;
    auto& store = world().store();
    // The new balance is set and saved within the same kill, so a balance of 100 is saved as 150
    // before the countdown is looked at.
    store.set_int(keys::coins, store.get_int(keys::coins) + kCoinsPerKill);
    store.save();
    // The count runs 3, 2, 1 and is back at 3 on the third kill; no further group is shown then.
    if (totalEnemies <= 0) totalEnemies = kCountdown;
}

// Does nothing, but stays registered in reflect under its name.
void Survival_LevelHandler::ActiveEnemies() {}

const engine::ClassInfo& Survival_LevelHandler::reflect() {
    using S = Survival_LevelHandler;
    static const engine::ClassInfo info = engine::ClassBuilder<S>("Survival_LevelHandler")
                                              .handler("enemy_killed", &S::enemy_killed)
                                              .handler("ActiveEnemies", &S::ActiveEnemies)
                                              .field("totalEnemies", &S::totalEnemies)
                                              .field("Enemies", &S::Enemies)
                                              .field("PlayerSpawnPosition", &S::PlayerSpawnPosition)
                                              .field("Player", &S::Player)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(Survival_LevelHandler)

}  // namespace commando
