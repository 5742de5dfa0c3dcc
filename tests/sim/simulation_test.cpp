#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/day_row.h"
#include "sim/progress_line.h"
#include "sim/report.h"
#include "sim/simulated_player.h"
#include "sim/simulation.h"
#include "sim/what_if.h"

namespace commando::sim {
namespace {

TEST(SimShards, EveryPlayerInExactlyOneShardInOrder) {
    for (const auto& [players, ranks] : std::vector<std::pair<int, int>>{{10, 3}, {2, 5}, {10000, 15}, {1, 1}}) {
        int next = 0;
        for (int r = 0; r < ranks; ++r) {
            const ShardPlan s = shard_of(players, r, ranks);
            EXPECT_EQ(s.first, next) << players << " over " << ranks;
            EXPECT_LE(s.count, players / ranks + 1);
            next += s.count;
        }
        EXPECT_EQ(next, players);
    }
}

TEST(SimRows, CsvHasOneColumnPerFieldAndMinutesInTenths) {
    const std::string header = csv_header();
    EXPECT_EQ(std::count(header.begin(), header.end(), ','), DayRow::Count - 1);
    EXPECT_EQ(header.rfind("player,day,still_playing,sessions,minutes,", 0), 0U);
    DayRow row;
    row[DayRow::Player] = 12;
    row[DayRow::TenthsOfMinutes] = 97;
    const std::string line = csv_line(row);
    EXPECT_EQ(line.rfind("12,0,0,0,9.7,0,", 0), 0U) << line;
    EXPECT_EQ(unflatten(flatten({row, row}))[1].v, row.v);
}

// Four players over three days, made by hand.
std::vector<DayRow> four_players() {
    std::vector<DayRow> rows;
    const auto day = [&](int player, int d, bool playing, int unlock, int peak, int sessions, int interstitials) {
        DayRow r;
        r[DayRow::Player] = player;
        r[DayRow::Day] = d;
        r[DayRow::StillPlaying] = playing;
        r[DayRow::UnlockLevel] = unlock;
        r[DayRow::CoinsPeak] = peak;
        r[DayRow::Sessions] = sessions;
        r[DayRow::Interstitials] = interstitials;
        rows.push_back(r);
    };
    // Affords gun 3 on day 2, stops on day 2 at level 4.
    day(0, 1, true, 3, 1000, 2, 2), day(0, 2, false, 4, 2500, 1, 1), day(0, 3, false, 4, 0, 0, 0);
    // Affords it on day 3, stops on day 1 at level 4 (the stop is counted once).
    day(1, 1, false, 4, 100, 1, 0), day(1, 2, false, 4, 0, 0, 0), day(1, 3, false, 4, 2600, 0, 0);
    // Never affords it, stops on day 3 at level 9. A fourth wins every level on day 1, stops on day 2.
    day(2, 1, true, 5, 100, 2, 3), day(2, 2, true, 7, 100, 2, 0), day(2, 3, false, 9, 200, 2, 4);
    day(3, 1, true, 14, 0, 0, 0), day(3, 2, false, 14, 0, 0, 0), day(3, 3, false, 14, 0, 0, 0);
    rows[9][DayRow::Won1 + kMissionLevels - 1] = 1;
    return rows;
}

TEST(SimReport, FindingsFromRows) {
    const Findings f = findings_of(four_players(), 3, 2500);
    EXPECT_EQ(f.players_stopped, 3);
    EXPECT_EQ(f.most_stop_level, 4);
    EXPECT_EQ(f.stopped_at_that_level, 2);
    EXPECT_EQ(f.stopped_after_last_level, 1);
    EXPECT_EQ(f.gun3_affordable_median_day, 3);  // days 2, 3, never and never: the lower middle
    EXPECT_DOUBLE_EQ(f.ads_per_session, 10.0 / 10.0);
}

TEST(SimReport, PageCarriesEveryChartAndNoClosingScriptTagFromTheLibrary) {
    const std::string page = report_html(four_players(), {4, 3, 1, "m.toml", "none", 2500}, "var x = '</script>';");
    for (const char* id : {"coins", "funnel", "guns", "levels", "ads", "playing"})
        EXPECT_NE(page.find("draw('" + std::string(id) + "'"), std::string::npos) << id;
    EXPECT_NE(page.find("var x = '<\\/script>';"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);  // nothing loads from elsewhere
}

// The real game, one simulated player for a day: the same seed and index
// give the same rows; another index plays another day.
TEST(SimPlayer, PlaysTheRealGameAndIsAFunctionOfItsSeedAndIndex) {
    PlayerModel model;
    model.sessions_per_day = {Distribution::Kind::Fixed, 1, 0, 1, 1};
    model.session_minutes = {Distribution::Kind::Fixed, 4, 0, 4, 4};
    const std::vector<DayRow> first = SimulatedPlayer(model, 5, 3).play(1);
    ASSERT_EQ(first.size(), 1U);
    const DayRow& r = first[0];
    EXPECT_EQ(r[DayRow::Player], 3);
    EXPECT_EQ(r[DayRow::Sessions], 1);
    EXPECT_GE(r[DayRow::TenthsOfMinutes], 40);
    EXPECT_EQ(r[DayRow::Gun1], 1);
    EXPECT_GE(r[DayRow::CoinsPeak], r[DayRow::Coins]);
    std::int64_t plays = r[DayRow::SurvivalPlays];
    for (int l = 0; l < kMissionLevels; ++l) plays += r[DayRow::Won1 + l] + r[DayRow::Lost1 + l];
    EXPECT_GE(plays, 1);
    EXPECT_GE(r[DayRow::Coins], 100);  // the first day's calendar reward at least
    EXPECT_EQ(SimulatedPlayer(model, 5, 3).play(1)[0].v, r.v);
    EXPECT_NE(SimulatedPlayer(model, 5, 4).play(1)[0].v, r.v);
}

}  // namespace
}  // namespace commando::sim

namespace commando::sim {
namespace {

TEST(SimWhatIf, SetsNamedAmountsAndRefusesOthers) {
    const EconomyOverrides o = read_what_if({"gun3.price=2000", "level_complete.coins=300", "gun3.price=1800"});
    EXPECT_EQ(o.gun_price[3], 1800);
    EXPECT_EQ(o.level_complete_coins, 300);
    EXPECT_FALSE(o.gun_price[2]);
    EXPECT_EQ(describe(o), "gun3.price=1800 level_complete.coins=300");
    EXPECT_EQ(describe({}), "none");
    for (const char* bad : {"gun7.price=1", "gun3.price", "gun3.price=", "gun3.price=-5", "gun3.price=12x", "coins=9"}) {
        try {
            read_what_if({bad});
            ADD_FAILURE() << "accepted " << bad;
        } catch (const WhatIfError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(std::string("--set ") + bad + ": expected", 0), 0U) << e.what();
        }
    }
}

// The game's own weapon store charges what the run set: a free gun 2 is
// bought on the first day, which at its price of 1500 it never is in a few minutes.
TEST(SimWhatIf, TheGameChargesTheOverriddenPrice) {
    PlayerModel model;
    model.sessions_per_day = {Distribution::Kind::Fixed, 1, 0, 1, 1};
    model.session_minutes = {Distribution::Kind::Fixed, 1, 0, 1, 1};
    EconomyOverrides free_gun2;
    free_gun2.gun_price[2] = 0;
    const DayRow as_set = SimulatedPlayer(model, 5, 3, free_gun2).play(1)[0];
    const DayRow as_game = SimulatedPlayer(model, 5, 3).play(1)[0];
    EXPECT_EQ(as_set[DayRow::Bought2], 1);
    EXPECT_EQ(as_set[DayRow::Gun1 + 1], 1);
    EXPECT_EQ(as_game[DayRow::Bought2], 0);
    EXPECT_EQ(as_game[DayRow::Gun1 + 1], 0);
}

}  // namespace
}  // namespace commando::sim

namespace commando::sim {
namespace {

TEST(SimProgressLine, TellsPlayersDoneRateAndTimeLeft) {
    EXPECT_EQ(ProgressLine::format(0, 10000, 0.5), "players 0/10000  0.0 players/s  time left unknown");
    EXPECT_EQ(ProgressLine::format(250, 10000, 10), "players 250/10000  25.0 players/s  6m30s left");
    EXPECT_EQ(ProgressLine::format(9990, 10000, 100), "players 9990/10000  99.9 players/s  0s left");
    EXPECT_EQ(ProgressLine::format(10, 100000, 10), "players 10/100000  1.0 players/s  27h46m left");
}

}  // namespace
}  // namespace commando::sim
