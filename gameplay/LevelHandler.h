#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"
#include "platform/engine/reflection.h"
#include "platform/engine/world_static.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace commando {

// Runs one level of the gameplay scene from its level root: places the
// player, counts the enemy deaths that the combat kit reports, reveals the
// enemy packs one after another and decides the win; in survival it sends
// waves of three enemies instead. The player's death brings the
// level-failed screen.
class LevelHandler : public engine::Behaviour {
public:
    static constexpr int kDeathsPerPack = 5;
    static constexpr int kEnemiesPerWave = 3;
    static constexpr double kLevelCompleteDelay = 2.0;
    static constexpr double kLevelFailedDelay = 5.0;

    static inline const engine::WorldRef<LevelHandler> _instance;

    engine::ObjectRef PlayerSpawnPosition;
    engine::ObjectRef Player;
    engine::Ref<engine::Text> eneTxt;
    int totalEnemies = kEnemiesPerWave;
    // Survival: the three spawn points of a wave, and the enemy template
    // copied at each of them.
    std::vector<engine::ObjectRef> Enemies;
    std::function<engine::GameObject&(engine::World&)> enemyTemplate;
    // Missions: the enemy packs in the order they appear.
    std::vector<engine::ObjectRef> EnemiesPack;
    // A mission of its own (a designer's map played alone): the vehicle
    // level whose objective ends it, 0 when its last pack does. -1, as on
    // every level of the table: the selected level decides.
    int objectiveLevel = -1;
    int pack_counter = 0;
    int i = 0;

    void awake() override;
    void start() override;
    void update() override;

    void enemy_killed();
    void player_Dead();
    void ActiveEnemies();

    // The vehicle group of a vehicle level (3, 6, 9, 12), by name; empty for
    // every other level.
    static std::string_view vehicle_group_of(int level);

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    engine::Sequence delayLevelComplete();
    engine::Sequence delayLevelFailed();
    void decide_win();
};

}  // namespace commando
