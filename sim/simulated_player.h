#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/day_row.h"
#include "sim/player_model.h"
#include "sim/random.h"
#include "progress/economy_overrides.h"

namespace commando {
struct Device;
}
namespace engine {
class World;
}

namespace commando::sim {

// One simulated player: its own device (a store in memory, the store's
// record of purchases), its own stream of decisions and its own Worlds, one
// launch of the game per session. It plays the real game through the
// handlers its buttons call, and its missions are fought by the built-in
// player at its skill. Nothing is shared with another player, so players
// may play side by side on threads.
class SimulatedPlayer {
public:
    SimulatedPlayer(const PlayerModel& model, std::uint64_t run_seed, int index, EconomyOverrides economy = {});
    ~SimulatedPlayer();
    SimulatedPlayer(const SimulatedPlayer&) = delete;
    SimulatedPlayer& operator=(const SimulatedPlayer&) = delete;

    // Its first `days` days, one row each; a player who has stopped keeps
    // its last holdings on the days after.
    std::vector<DayRow> play(int days);

private:
    class Session;

    void play_day(int day, DayRow& row);
    void stop();

    const PlayerModel& model_;
    const EconomyOverrides economy_;
    const int index_;
    const std::uint64_t seed_;
    Random random_;
    std::unique_ptr<Device> device_;
    // The player's own habits, drawn once.
    double aim_error_, reaction_, watch_rewarded_;
    bool stopped_ = false;
    bool won_last_ = false;  // the last level is won: any level may be played again
    int launches_ = 0;
    std::array<int, kMissionLevels> failures_{};  // of each level since its last win
    DayRow holdings_;  // what the last session left: coins, kits, grenades, levels, guns
};

}  // namespace commando::sim
