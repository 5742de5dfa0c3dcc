/*
 * Checks how a player model is read from TOML text or a file, and how its distributions draw
 * numbers. Parsed values are compared with whole Distribution objects or with a default
 * PlayerModel, so a key left out must keep its built-in value. Bad input has to raise ModelError,
 * and the tests match on the message text.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/player_model.h"

namespace commando::sim {
namespace {

TEST(SimPlayerModel, RepositoryFileHoldsTheBuiltInDefaults) {
    // The file and the defaults in code must change together: editing a value in only one of them
    // fails here.
    EXPECT_EQ(read_player_model(COMMANDO_SOURCE_DIR "/data/sim/default_model.toml"), PlayerModel{});
}

TEST(SimPlayerModel, ReadsNumbersAndDistributions) {
    const PlayerModel m = parse_player_model(R"(
[sessions]
per_day = 3
minutes = { kind = "uniform", low = 5, high = 10, max = 8 }
[guns]
buy = "best"
[stop]
after_failures_of_one_level = 2
)", "m.toml");
    // A bare number becomes a Fixed distribution with both bounds on it: per_day = 3 gives bounds
    // 3 and 3.
    EXPECT_EQ(m.sessions_per_day, (Distribution{Distribution::Kind::Fixed, 3, 0, 3, 3}));
    // Only max was given, so the lower bound stays at -1e300, in effect none.
    EXPECT_EQ(m.session_minutes, (Distribution{Distribution::Kind::Uniform, 5, 10, -1e300, 8}));
    EXPECT_EQ(m.gun_policy, PlayerModel::GunPolicy::Best);
    EXPECT_EQ(m.stop_after_failures, 2);
    EXPECT_EQ(m.survival_share, PlayerModel{}.survival_share);
}

TEST(SimPlayerModel, RefusesWhatDoesNotFitNamingLineAndKey) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"[sessions]\nper_dya = 2\n", "m.toml:2: sessions.per_dya: expected a known key"},
        {"[ads]\nfree_rewards_per_session = 1.5\n", "m.toml:2: ads.free_rewards_per_session: expected a number from 0 to 1"},
        {"[ads]\nfree_rewards_per_session = \"often\"\n", "ads.free_rewards_per_session: expected a number"},
        {"[skill]\naim_error = { kind = \"gamma\", mean = 1 }\n", "skill.aim_error.kind: expected \"uniform\""},
        {"[skill]\naim_error = { kind = \"normal\", mean = 1 }\n", "skill.aim_error.sd: expected a number (it is missing)"},
        {"[skill]\naim_error = { kind = \"normal\", mean = 1, sd = -1 }\n", "skill.aim_error.sd: expected a number of at least 0"},
        {"[skill]\naim_error = { kind = \"poisson\", mean = 1, sd = 2 }\n", "skill.aim_error.sd: expected one of kind, mean, min, max"},
        {"[skill]\naim_error = { kind = \"uniform\", low = 3, high = 1 }\n", "skill.aim_error.low: expected at most high"},
        {"[skill]\naim_error = { kind = \"uniform\", low = 1, high = 3, min = 2, max = 1 }\n", "skill.aim_error.min: expected at most max"},
        {"[guns]\nbuy = \"sometimes\"\n", "guns.buy: expected \"never\", \"cheapest\" or \"best\""},
        {"per_day = 2\n", "m.toml:1: per_day: expected a table ([per_day])"},
        {"[sessions]\nper_day = \n", "m.toml:2: "},
    };
    for (const Case& c : cases) {
        try {
            parse_player_model(c.text, "m.toml");
            // Reached only when nothing was thrown; without it, accepted bad input would pass
            // unnoticed.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const ModelError& e) {
            // A substring search, so a case may leave out the file and line prefix, or give only
            // that prefix, as the last one does.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.text << "\n  got: " << e.what();
        }
    }
}

TEST(SimPlayerModel, MissingOrUnreadableFileIsOneLineNamingIt) {
    // The second path is a directory: it exists but holds no text to read.
    for (const char* file : {"/nonexistent/model.toml", "/tmp"}) {
        try {
            read_player_model(file);
            ADD_FAILURE() << "read " << file;
        } catch (const ModelError& e) {
            // Searching back from position 0 can match only at the start, so the message must
            // begin with the path.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(file) + ": ", 0), 0U) << e.what();
        }
    }
}

TEST(SimPlayerModel, DrawsStayWithinTheirBounds) {
    Random random(7);
    // With mean 5 and deviation 10, about seven in ten unbounded draws would fall outside 0 to 8,
    // so the bounds are really exercised.
    const Distribution normal{Distribution::Kind::Normal, 5, 10, 0, 8};
    const Distribution poisson{Distribution::Kind::Poisson, 2, 0, 0, 3};
    for (int i = 0; i < 1000; ++i) {
        const double n = normal.draw(random), p = poisson.draw(random);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, 8);
        // The cast drops any fraction, so equality holds only for whole numbers.
        ASSERT_EQ(p, static_cast<int>(p));
        ASSERT_LE(p, 3);
    }
}

}  // namespace
}  // namespace commando::sim
