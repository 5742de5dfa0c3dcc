// The mission flow: packs, the deciding death, vehicle objectives, survival
// waves and the player's death, driven through the combat kit.
#include <string>
#include <vector>

#include "driver/vocab/kit_shortcuts.h"
#include "gameplay_fixture.h"

namespace commando::testing {
namespace {

using LevelFlow = GameplayTest;

TEST_F(LevelFlow, TwoPacksRevealAtFifthDeathAndWinOnTenth) {
    play_level(1);
    ASSERT_EQ(handler().totalEnemies, 10);
    EXPECT_EQ(text_of(handler().eneTxt), "10");
    EXPECT_FALSE(shown(handler().EnemiesPack[1]));

    kill(5);
    EXPECT_TRUE(shown(handler().EnemiesPack[1]));
    EXPECT_EQ(text_of(handler().eneTxt), "5");
    EXPECT_EQ(log().count("PACK COUNTER: 5"), 1);
    EXPECT_EQ(log().count("In enemy killed function"), 5);

    kill(5);
    EXPECT_EQ(text_of(handler().eneTxt), "0");
    run_seconds(2.0 - 2 * kFrame);  // the last kill already ran one frame
    EXPECT_FALSE(shown(ui().RewardPanal));
    frames(1);
    EXPECT_TRUE(shown(ui().RewardPanal));
    EXPECT_TRUE(shown(ui().TopCoinBar));
}

// A count below five a pack: the count reaches 0 at the 12th death, but only
// the fifth death of the last pack decides the win.
TEST_F(LevelFlow, WinWaitsForTheFifthDeathOfThePack) {
    play_level(2);  // three packs
    handler().totalEnemies = 12;
    std::vector<std::string> hud;
    for (int death = 1; death <= 15; ++death) {
        kill(1);
        hud.push_back(text_of(handler().eneTxt));
        if (death == 5) {
            EXPECT_TRUE(shown(handler().EnemiesPack[1]));
        }
        if (death == 10) {
            EXPECT_TRUE(shown(handler().EnemiesPack[2]));
        }
        if (death == 14) {
            EXPECT_EQ(handler().running_sequences("delayLevelComplete"), 0) << "decided before the 15th death";
        }
    }
    EXPECT_EQ(hud[11], "0");
    EXPECT_EQ((std::vector<std::string>{hud[12], hud[13], hud[14]}), (std::vector<std::string>{"-1", "-2", "-3"}));
    EXPECT_EQ(handler().running_sequences("delayLevelComplete"), 1);
    // The counter is not reset by the win, so no later death can decide it again.
    EXPECT_EQ(handler().pack_counter, 5);
}

// More enemies counted than the packs hold: with no pack left to reveal,
// the fifth death of the last pack decides the win rather than leaving the
// level without an end.
TEST_F(LevelFlow, LastPackDecidesTheWinEvenWithEnemiesCounted) {
    play_level(1);  // two packs
    handler().totalEnemies = 12;
    kill(10);
    EXPECT_EQ(text_of(handler().eneTxt), "2");
    EXPECT_EQ(handler().running_sequences("delayLevelComplete"), 1);
    run_seconds(2);
    EXPECT_TRUE(shown(ui().RewardPanal));
}

TEST_F(LevelFlow, HitOnDeadEnemyReportsNothing) {
    play_level(1);
    kill(1);
    log().clear();
    ASSERT_TRUE(commando::driver::hit_dead_enemy(world()));
    frames(1);
    EXPECT_EQ(handler().totalEnemies, 9);
    EXPECT_EQ(handler().pack_counter, 1);
    EXPECT_EQ(log().count("In enemy killed function"), 0);
}

struct VehicleCase {
    int level;
    const char* group;
    engine::ObjectRef UI_Custom::*text;
};

class MissionVehicleLevels : public GameplayTest, public ::testing::WithParamInterface<VehicleCase> {};

TEST_P(MissionVehicleLevels, LastPackShowsVehicleTextAndObjectiveNotTheRewardPanel) {
    const VehicleCase& c = GetParam();
    play_level(c.level);
    engine::GameObject* group = world().find(c.group);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->child(0), nullptr);
    EXPECT_FALSE(group->child(0)->active_self());
    EXPECT_FALSE(shown(ui().*c.text));

    kill(handler().totalEnemies);
    EXPECT_TRUE(shown(ui().*c.text));
    EXPECT_TRUE(group->child(0)->active_self());
    EXPECT_EQ(group->child(0)->tag(), "tank");
    run_seconds(10);
    EXPECT_FALSE(shown(ui().RewardPanal));

    // The objective's trigger wins the level 5 s after the player reaches it.
    enter("tank");
    EXPECT_FALSE(shown(ui().GP_Buttons));
    EXPECT_NE(world().find("BarfillerOuter"), nullptr);
    run_seconds(5.0 - kFrame);
    EXPECT_FALSE(shown(ui().RewardPanal));
    frames(1);
    EXPECT_TRUE(shown(ui().RewardPanal));
}

INSTANTIATE_TEST_SUITE_P(, MissionVehicleLevels,
                         ::testing::Values(VehicleCase{3, "EnemiesTank", &UI_Custom::tankShow_text},
                                           VehicleCase{6, "EnemiesHeli", &UI_Custom::heliShow_text},
                                           VehicleCase{9, "EnemiesMissile", &UI_Custom::missileShow_text},
                                           VehicleCase{12, "EnemiesWeapon", &UI_Custom::weaponShow_text}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LevelFlow, DeathDuringTheWinDelayBringsBothScreens) {
    play_level(1);
    kill(10);  // decided; the reward panel is due 2 s after the last kill
    run_seconds(1);
    kit().kill_player(world());
    EXPECT_EQ(log().count("Wafaat pa gaya Player :P"), 1);
    EXPECT_FALSE(shown(ui().GP_Buttons));
    run_seconds(1);
    EXPECT_TRUE(shown(ui().RewardPanal));
    run_seconds(4.0 - kFrame);
    EXPECT_FALSE(shown(ui().LevelFailed));
    frames(1);
    EXPECT_TRUE(shown(ui().LevelFailed));
}

TEST_F(LevelFlow, SurvivalWavesOfThree) {
    play_survival();
    EXPECT_EQ(living_enemies(), 3);
    std::vector<std::string> hud{text_of(handler().eneTxt)};
    for (int death = 1; death <= 6; ++death) {
        kill(1);
        hud.push_back(text_of(handler().eneTxt));
        if (death % 3 == 0) {
            EXPECT_EQ(living_enemies(), 3) << "after death " << death;
        }
    }
    EXPECT_EQ(hud, (std::vector<std::string>{"3", "2", "1", "3", "2", "1", "3"}));
    run_seconds(3);
    EXPECT_FALSE(shown(ui().RewardPanal));
}

TEST_F(LevelFlow, SurvivalEndsOnlyWithThePlayersDeath) {
    play_survival();
    kit().kill_player(world());
    run_seconds(5);
    EXPECT_TRUE(shown(ui().LevelFailed));
    EXPECT_FALSE(shown(ui().RewardPanal));
}

TEST_F(LevelFlow, DeathsWithoutARegisteredHandlerChangeNothing) {
    play_level(1);
    // The level root goes away, and with it the registered handler.
    LevelHandler& h = handler();
    h.game_object().hide();
    world().destroy(h.game_object());
    frames(1);
    ASSERT_FALSE(LevelHandler::_instance);
    kit().hooks.enemy_killed();
    kit().hooks.player_dead();
    run_seconds(6);
    EXPECT_FALSE(shown(ui().LevelFailed));
    EXPECT_EQ(log().count("In enemy killed function"), 0);
}

}  // namespace
}  // namespace commando::testing
