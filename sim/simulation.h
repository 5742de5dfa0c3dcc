#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "sim/day_row.h"
#include "sim/player_model.h"
#include "progress/economy_overrides.h"

namespace commando::sim {

struct ShardPlan {
    int first = 0;   // the first player's index
    int count = 0;   // players in this shard
    int days = 7;
    std::uint64_t seed = 1;
    int workers = 1;  // threads, each playing one player at a time
    EconomyOverrides economy;  // the game's amounts a what-if run changes
};

// Players done so far, of the shard's count; called now and then from the
// calling thread while the workers play.
using Progress = std::function<void(int done, int count)>;

// A player whose play failed: what() names the player and the reason.
class SimulationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Plays the shard's players, spread over the workers, and returns their
// rows in player order: player by player, day by day. The rows depend on
// the model, the seed and the player's index alone, never on the worker
// that played it.
std::vector<DayRow> play_shard(const PlayerModel& model, const ShardPlan& plan, const Progress& progress = {});

// The players [first, first + count) of shard `rank` of `ranks`: as even as can be, in order.
ShardPlan shard_of(int players, int rank, int ranks);

}  // namespace commando::sim
