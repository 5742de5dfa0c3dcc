#include <gtest/gtest.h>

#include "sim/simulation.h"

namespace commando::sim {
namespace {

// Players side by side on threads share nothing: each World, store and
// stream is its own, so the rows are those of one thread (and the race
// detector, which runs this suite, finds no shared write).
TEST(SimShardThreads, TwoWorkersGiveTheRowsOfOne) {
    PlayerModel model;
    model.sessions_per_day = {Distribution::Kind::Fixed, 1, 0, 1, 1};
    model.session_minutes = {Distribution::Kind::Fixed, 2, 0, 2, 2};
    ShardPlan plan = shard_of(3, 0, 1);
    plan.days = 1;
    plan.seed = 9;
    plan.workers = 1;
    const std::vector<DayRow> one = play_shard(model, plan);
    plan.workers = 3;
    const std::vector<DayRow> three = play_shard(model, plan);
    ASSERT_EQ(one.size(), 3U);
    ASSERT_EQ(three.size(), 3U);
    for (std::size_t i = 0; i < one.size(); ++i) EXPECT_EQ(one[i].v, three[i].v) << "player " << i;
}

}  // namespace
}  // namespace commando::sim
