// Survival tells how the run goes: the wave, the kills and the time in play
// on the HUD, and at the death the run beside the best so far, which the
// store keeps, each figure the best of its own.
#include <vector>

#include "gameplay/SurvivalStats.h"
#include "gameplay_fixture.h"
#include "progress/keys.h"

namespace commando::testing {
namespace {

class SurvivalStatsTest : public GameplayTest {
protected:
    SurvivalStats& stats() { return *SurvivalStats::instance.get(); }
    std::string hud() { return text_of(stats().hudText); }
    // The run from the start of survival to the level-failed screen.
    void die_and_see_the_result() {
        kit().kill_player(world());
        run_seconds(LevelHandler::kLevelFailedDelay + 0.2);
        ASSERT_TRUE(shown(ui().LevelFailed));
    }
};

TEST_F(SurvivalStatsTest, TheHudCountsWavesKillsAndTimeInPlayOnly) {
    play_survival();
    run_seconds(1.1);
    ASSERT_TRUE(ui().level_in_play());
    EXPECT_EQ(hud(), "Wave 1   Kills 0   0:01");
    kill(4);
    run_seconds(64);
    EXPECT_EQ(hud(), "Wave 2   Kills 4   1:05");
    ui().pauseGameplay();
    run_seconds(30);
    ui().resume();
    frames(1);
    EXPECT_EQ(hud(), "Wave 2   Kills 4   1:05") << "a pause stops the clock";
}

TEST_F(SurvivalStatsTest, TheResultShowsTheRunAndTheBestSoFarAndKeepsItDurably) {
    set_prefs({{keys::SurvivalBestWave, 5}, {keys::SurvivalBestKills, 3}, {keys::SurvivalBestSeconds, 20}});
    play_survival();
    kill(7);
    run_seconds(40);
    die_and_see_the_result();
    EXPECT_EQ(text_of(stats().runText), "Wave 3   Kills 7   Time 0:40");
    EXPECT_EQ(text_of(stats().bestText), "Wave 5   Kills 7   Time 0:40");
    EXPECT_EQ(durable(keys::SurvivalBestWave), 5);
    EXPECT_EQ(durable(keys::SurvivalBestKills), 7);
    EXPECT_EQ(durable(keys::SurvivalBestSeconds), 40);

    // The dead player's last seconds and any later hit count for nothing.
    run_seconds(10);
    EXPECT_EQ(text_of(stats().runText), "Wave 3   Kills 7   Time 0:40");

    // A shorter run leaves the bests as they were.
    play_survival();
    kill(1);
    die_and_see_the_result();
    EXPECT_EQ(text_of(stats().runText), "Wave 1   Kills 1   Time 0:00");
    EXPECT_EQ(text_of(stats().bestText), "Wave 5   Kills 7   Time 0:40");
    EXPECT_EQ(pref(keys::SurvivalBestKills), 7);
}

// Each wave aims as one mission level further on, up to the last level's.
TEST_F(SurvivalStatsTest, EachWaveAimsAsTheNextLevel) {
    const auto aim_levels = [&] {
        std::vector<int> levels;
        for (const combat::Enemy* e : kit().active_enemies())
            if (!e->dead()) levels.push_back(e->aim_level);
        return levels;
    };
    play_survival();
    EXPECT_EQ(aim_levels(), (std::vector<int>{1, 1, 1}));
    kill(3);
    EXPECT_EQ(aim_levels(), (std::vector<int>{2, 2, 2}));
    kill(3 * 14);
    EXPECT_EQ(aim_levels(), (std::vector<int>{14, 14, 14})) << "wave 16";
}

TEST_F(SurvivalStatsTest, MissionsHaveNoSurvivalFigures) {
    play_level(1);
    EXPECT_EQ(SurvivalStats::instance.get(), nullptr);
    EXPECT_EQ(world().find("SurvivalStats"), nullptr);
    kit().kill_player(world());
    run_seconds(LevelHandler::kLevelFailedDelay + 0.2);
    EXPECT_EQ(pref(keys::SurvivalBestKills, -1), -1) << "nothing is written";
}

TEST(SurvivalClock, ReadsMinutesAndSecondsAndHoursWhenThereAreAny) {
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"}, {59.9, "0:59"}, {65, "1:05"}, {720, "12:00"}, {3723, "1:02:03"}, {-4, "0:00"}, {std::nan(""), "0:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(SurvivalStats::clock_text(seconds), text) << seconds;
}

}  // namespace
}  // namespace commando::testing
