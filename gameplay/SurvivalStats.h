#pragma once

#include <string>

#include "platform/engine/behaviour.h"
#include "platform/engine/reflection.h"
#include "platform/engine/widgets.h"
#include "platform/engine/world.h"
#include "platform/engine/world_static.h"

namespace commando {

// How a survival run goes: the wave, the kills and the time in play, shown
// on the HUD while it runs; at the player's death the run and the best so
// far (kept in the store, each the best of its own) on the level-failed
// screen. The level handler tells it of waves, kills and the death.
class SurvivalStats : public engine::Behaviour {
public:
    static inline const engine::WorldRef<SurvivalStats> instance;

    engine::Ref<engine::Text> hudText;   // "Wave 2   Kills 7   1:05"
    engine::Ref<engine::Text> runText;   // on the level-failed screen
    engine::Ref<engine::Text> bestText;

    int wave = 0;
    int kills = 0;
    double seconds = 0;  // game time in play since the run began
    bool ended = false;

    void wave_started();
    void enemy_killed();
    // The player died: the run is told and the bests kept, durably.
    void run_ended();

    // "1:05", "12:00", "1:02:03".
    static std::string clock_text(double seconds);

    void awake() override;
    void update() override;

    static const engine::ClassInfo& reflect();
    const engine::ClassInfo* class_info() const override { return &reflect(); }

private:
    void show_hud();
};

}  // namespace commando
