// How an enemy's chance to hit moves: down with the distance, up over its
// first shots after catching sight, and with the difficulty, on every level.
#include <gtest/gtest.h>

#include <string>

#include "platform/combat/enemy_aim.h"

namespace {

using combat::Difficulty;
namespace aim = combat::aim;

// Each part varies one input and holds the others, so a failure points to distance, shots since
// sight or difficulty.
TEST(EnemyAim, TheChanceFallsWithDistanceRisesAsTheAimSettlesAndWithTheDifficulty) {
    for (const int level : {-1, 0, 1, 7, 14}) {
        for (const Difficulty d : combat::kDifficulties) {
            SCOPED_TRACE("level " + std::to_string(level) + ", " + std::string(combat::difficulty_name(d)));
            aim::Shot shot{level, d, 0, aim::kSettledShots, aim::Gait::Standing};
            double nearer = aim::hit_chance(shot);
            // The first step is compared with the chance at distance 0, and each later one with
            // the step before. Nothing is asked of distances between 0 and kPointBlank + 5.
            for (double distance = aim::kPointBlank + 5; distance <= aim::kFarRange; distance += 5) {
                shot.distance = distance;
                const double here = aim::hit_chance(shot);
                EXPECT_LT(here, nearer) << distance << " m";
                nearer = here;
            }
            // The loop leaves the chance at the farthest distance it tried in this variable.
            EXPECT_GT(nearer, 0) << "far off it still hits now and then";
            shot.distance = 10;
            // Starting from 0 means that even the very first shot must have some chance to hit.
            double earlier = 0;
            for (int shots = 0; shots <= aim::kSettledShots; ++shots) {
                shot.shots_on_sight = shots;
                EXPECT_GT(aim::hit_chance(shot), earlier) << "shot " << shots;
                earlier = aim::hit_chance(shot);
            }
            shot.shots_on_sight = 0;
            // The loop above ended on the settled chance. If that were 0.6, the first shot would
            // have to stay below 0.3.
            EXPECT_LT(aim::hit_chance(shot), 0.5 * earlier) << "the first shot against a settled one";
        }
    }
    // Level, distance, aim and gait are fixed, leaving difficulty as the only difference.
    const auto at_10_m = [](Difficulty d) { return aim::hit_chance({10, d, 10, aim::kSettledShots, aim::Gait::Standing}); };
    EXPECT_LT(at_10_m(Difficulty::Easy), at_10_m(Difficulty::Normal));
    EXPECT_LT(at_10_m(Difficulty::Normal), at_10_m(Difficulty::Hard));
    EXPECT_LE(at_10_m(Difficulty::Hard), 1);
}

TEST(EnemyAim, DifficultiesReadAsTheirNames) {
    for (const Difficulty d : combat::kDifficulties) EXPECT_EQ(combat::difficulty_named(combat::difficulty_name(d)), d);
    // Names match by exact case, and an unknown one gives no value instead of a default
    // difficulty.
    EXPECT_EQ(combat::difficulty_named("Normal"), std::nullopt);
    EXPECT_EQ(combat::difficulty_named(""), std::nullopt);
}

}  // namespace
