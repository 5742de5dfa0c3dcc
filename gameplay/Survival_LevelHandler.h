#pragma once

#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reflection.h"

namespace commando {

// A small behaviour for the survival root: places the player and shows the
// first enemy group. Its kill operation pays coins; the combat kit reports
// deaths to the LevelHandler only, so only a scene binding reaches it.
class Survival_LevelHandler : public engine::Behaviour {
public:
    static constexpr int kCountdown = 3;
    static constexpr int kCoinsPerKill = 50;

    int totalEnemies = kCountdown;
    std::vector<engine::ObjectRef> Enemies;
    engine::ObjectRef PlayerSpawnPosition;
    engine::ObjectRef Player;

    void awake() override;
    void start() override;

    void enemy_killed();
    void ActiveEnemies();

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }
};

}  // namespace commando
