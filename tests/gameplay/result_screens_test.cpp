// The result screens: reward cards, the level-complete payout and reveal,
// the rate prompt, the unlock rule, the ways out and the rewarded offers.
#include <cmath>
#include <string>
#include <vector>

#include "gameplay_fixture.h"

namespace commando::testing {
namespace {

using ResultScreens = GameplayTest;

// Only the number of visible cards is checked, not which one, so the test holds whatever card the
// panel picks.
TEST_F(ResultScreens, RewardPanelShowsOneCard) {
    play_level(1);
    ui().show_rewardPanal();
    EXPECT_TRUE(shown(ui().RewardPanal));
    EXPECT_EQ(shown_count(ui().RewardList), 1);
}

// Card 2 is worth 150: the caption is set at 1000 + 150 = 1150, and the store ends at 1350 once
// the level's own 200 is in. The caption therefore shows the whole balance with the card, not what
// this level alone earned. Comparing pref() with durable() shows that the total was also
// committed.
TEST_F(ResultScreens, PointsEarnedCountsTheCardButNotThe200) {
    set_prefs({{"coins", 1000}});
    play_level(1);
    ui().show_rewardPanal();
    ui().RewardCollect_clicked(2);
    EXPECT_EQ(text_of(ui().levelwin_coins), "POINTS EARNED: 1150");
    EXPECT_EQ(pref("coins"), 1350);
    EXPECT_EQ(durable("coins"), 1350);
    EXPECT_FALSE(shown(ui().RewardPanal));
    EXPECT_TRUE(shown(ui().LevelComplete));
}

// One row per card: the number handed to RewardCollect_clicked, the pref it credits, and the
// card's own amount without the level's 200 coins.
struct CardCase {
    int reward_no;
    const char* key;
    int added;
};

class GameplayRewardCards : public GameplayTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(GameplayRewardCards, CreditAndFlush) {
    const auto& c = GetParam();
    set_prefs({{"coins", 10}, {"grenades", 10}, {"health", 10}});
    play_level(1);
    ui().show_rewardPanal();
    // Read after the panel is open, so flushes made while the level starts do not count towards
    // the one expected from collecting.
    const std::uint64_t flushes = world().store().flush_count();
    ui().RewardCollect_clicked(c.reward_no);
    EXPECT_EQ(world().store().flush_count() - flushes, 1u) << "the card and the level's coins in one commit";
    // The string_view makes this a comparison of characters; two const char* would be compared by
    // address.
    const bool coins = std::string_view(c.key) == "coins";
    // The level-complete screen adds its 200 coins after the card.
    EXPECT_EQ(pref(c.key), 10 + c.added + (coins ? 200 : 0));
    EXPECT_EQ(durable(c.key), pref(c.key));
    // A grenade or health card leaves the coins to the level alone: 10 + 200 = 210.
    if (!coins) {
        EXPECT_EQ(pref("coins"), 210);
    }
    // The HUD's counters follow the card at once: the next frame shows it.
    frames(1);
    // Both captions are compared with the store rather than with the row, so the check also holds
    // for cards that leave the grenades at 10.
    EXPECT_EQ(text_of(ui().gretxt), std::to_string(pref("grenades")));
    EXPECT_EQ(text_of(ui().TotalGrenades), std::to_string(pref("grenades")));
}

// The suite prefix is left empty on purpose, so names start at the fixture. GoogleTest needs a
// distinct name per row, which reward_no gives.
INSTANTIATE_TEST_SUITE_P(, GameplayRewardCards,
                         ::testing::Values(CardCase{1, "coins", 100}, CardCase{2, "coins", 150},
                                           CardCase{3, "coins", 200}, CardCase{4, "grenades", 1},
                                           CardCase{5, "grenades", 2}, CardCase{6, "grenades", 3},
                                           CardCase{7, "health", 1}, CardCase{8, "health", 2}),
                         [](const auto& info) { return "Card" + std::to_string(info.param.reward_no); });

// 0 and 9 sit just outside the cards 1 to 8. Coins still at 10 show that neither a card nor the
// level's 200 was paid, and the panel stays open for a valid choice.
TEST_F(ResultScreens, UnknownRewardNumberChangesNothing) {
    set_prefs({{"coins", 10}});
    play_level(1);
    ui().show_rewardPanal();
    for (int n : {0, 9, -1}) ui().RewardCollect_clicked(n);
    EXPECT_TRUE(shown(ui().RewardPanal));
    EXPECT_FALSE(shown(ui().LevelComplete));
    EXPECT_EQ(pref("coins"), 10);
}

// The level played, the stored "Unlock_Level" before it, and the value expected once the
// level-complete screen is up.
struct UnlockCase {
    int level;
    int unlocked;
    int after;
};

class LevelUnlockRule : public GameplayTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(LevelUnlockRule, OnlyTheHighestUnlockedLevelUnlocksTheNext) {
    const auto& c = GetParam();
    // "Rated" must be set for the level 6 row: without it the rate prompt comes up in place of the
    // level-complete screen, and the unlock waits for the player's answer.
    set_prefs({{"Unlock_Level", c.unlocked}, {"Rated", 1}});
    play_level(c.level);
    ui().RewardCollect_clicked(1);
    EXPECT_TRUE(shown(ui().LevelComplete));
    EXPECT_EQ(pref("Unlock_Level"), c.after);
}

// Playing 5 with 5 unlocked gives 6, while replaying 4 with 7 unlocked leaves 7. Level 14 is the
// last, so 14 stays 14 instead of becoming 15.
INSTANTIATE_TEST_SUITE_P(, LevelUnlockRule,
                         ::testing::Values(UnlockCase{5, 5, 6}, UnlockCase{4, 7, 7}, UnlockCase{13, 13, 14},
                                           UnlockCase{14, 14, 14}, UnlockCase{6, 6, 7}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) + "Unlocked" +
                                    std::to_string(info.param.unlocked);
                         });

// The vehicle trigger can open the reward panel twice; the level still
// unlocks only the next one.
TEST_F(ResultScreens, SecondCompletionInOneRunUnlocksNothingMore) {
    set_prefs({{"Unlock_Level", 13}, {"Rated", 1}});
    play_level(13);
    ui().RewardCollect_clicked(1);
    // By now the store holds 14 while the level in play is still 13, so the two no longer match
    // and the second collection leaves the unlock alone.
    ui().RewardCollect_clicked(1);
    EXPECT_EQ(pref("Unlock_Level"), 14);
}

// With "Rated" unset, the prompt holds back both the level-complete screen and the unlock, which
// is still 6 after the card is collected. Declining releases them: the unlock goes to 7 and the
// coins reach 0 + 100 for card 1 + 200 for the level = 300.
TEST_F(ResultScreens, RatePromptOnLevelSixNotNow) {
    set_prefs({{"Unlock_Level", 6}, {"coins", 0}});
    play_level(6);
    ui().RewardCollect_clicked(1);
    EXPECT_TRUE(shown(ui().rateDailoug));
    EXPECT_FALSE(shown(ui().LevelComplete));
    EXPECT_EQ(pref("Unlock_Level"), 6);

    ui().notnow_button();
    EXPECT_FALSE(shown(ui().rateDailoug));
    EXPECT_TRUE(shown(ui().LevelComplete));
    EXPECT_EQ(pref("Unlock_Level"), 7);
    EXPECT_EQ(pref("coins"), 300);
    EXPECT_EQ(pref("Rated"), 0);
}

// Rating ends at 500 coins, 200 more than declining does. The caption reads 300 because, as with
// any card, it leaves out the level's own 200.
TEST_F(ResultScreens, RatePromptOnLevelSixRate) {
    set_prefs({{"Unlock_Level", 6}, {"coins", 0}});
    play_level(6);
    ui().RewardCollect_clicked(1);
    frames(60);  // the first reveal is under way when the player rates
    ui().rateUsGameplay();
    EXPECT_EQ(pref("Rated"), 1);
    EXPECT_EQ(pref("coins"), 500);
    EXPECT_EQ(text_of(ui().levelwin_coins), "POINTS EARNED: 300");
    EXPECT_EQ(pref("Unlock_Level"), 7);
    EXPECT_FALSE(shown(ui().rateDailoug));
    EXPECT_TRUE(shown(ui().LevelComplete));
    ASSERT_FALSE(world().opened_urls().empty());
    EXPECT_EQ(world().opened_urls().back(), ui().storePageLink);
    EXPECT_EQ(sound().plays("Button1"), 1);
    EXPECT_EQ(sound().volume("Button1"), 1.0);

    // Both reveals end when the first reaches its last step.
    EXPECT_EQ(ui().running_sequences("LWShowAnim"), 2);
    // The first reveal began 60 frames, or 1.0 s, before the rating, and its last step is due at
    // 4.2 s, so 3.2 s remain. The second reveal has then run only 3.2 s of its own; a count of 0
    // afterwards means that the first one's end stopped it too.
    run_seconds(4.2 - 1.0);
    EXPECT_TRUE(shown(ui().LWnextBtn));
    EXPECT_EQ(ui().running_sequences("LWShowAnim"), 0);
}

// A reveal and its timetable. The steps must be listed in ascending time, because the test only
// ever runs frames forward from one step to the next.
struct RevealCase {
    const char* name;
    bool complete;  // level-complete or level-failed reveal
    // Pointers to members let the table name UI_Custom fields before any screen exists; each test
    // applies them to its own ui().
    std::vector<std::pair<engine::ObjectRef UI_Custom::*, double>> steps;
};

class ResultReveals : public GameplayTest, public ::testing::WithParamInterface<RevealCase> {};

// Each element appears at its time in game seconds, with the reveal sound.
TEST_P(ResultReveals, StepTimes) {
    const auto& c = GetParam();
    set_prefs({{"Rated", 1}});
    play_level(1);
    // Everything has to start hidden, or a later "shown" would prove nothing about the reveal.
    for (const auto& [field, time] : c.steps) EXPECT_FALSE(shown(ui().*field));
    auto* fire = world().find("M4_Fire")->get_component<engine::AudioSource>();
    // Sounds are counted from here, so plays from before the reveal do not disturb the
    // one-per-step check.
    const int plays_before = fire->play_count();
    if (c.complete)
        ui().RewardCollect_clicked(1);
    else
        ui().show_levelFailed();
    int frame = 0;
    int revealed = 0;
    for (const auto& [field, time] : c.steps) {
        // Rounded rather than truncated, since a time such as 1.9 has no exact binary form and the
        // product could fall just below the whole frame. For the first step, 0.5 s is frame 30: 29
        // frames run and the element must be hidden, then one more must show it. The next, at 1.5
        // s, is frame 90, so 90 - 1 - 30 = 59 frames run before its check.
        const int due = static_cast<int>(std::lround(time * 60));
        frames(due - 1 - frame);
        EXPECT_FALSE(shown(ui().*field)) << "early at " << time;
        frames(1);
        frame = due;
        EXPECT_TRUE(shown(ui().*field)) << "late at " << time;
        // The count must rise by exactly one per step, so a silent element or a doubled sound
        // fails at the step where it happens.
        EXPECT_EQ(fire->play_count() - plays_before, ++revealed);
    }
}

// These times are absolute from the start of each reveal, not gaps between steps.
// PauseHoldsAReveal, LevelFailedPaysNothing and the level 6 rating test repeat some of them as
// plain numbers and must change along with this table.
INSTANTIATE_TEST_SUITE_P(, ResultReveals,
                         ::testing::Values(RevealCase{"LevelComplete",
                                                      true,
                                                      {{&UI_Custom::LWtitle, 0.5},
                                                       {&UI_Custom::star1, 1.5},
                                                       {&UI_Custom::star2, 1.9},
                                                       {&UI_Custom::star3, 2.3},
                                                       {&UI_Custom::LWbg, 2.8},
                                                       {&UI_Custom::LWsub1, 3.0},
                                                       {&UI_Custom::LWad, 3.2},
                                                       {&UI_Custom::LWhomeBtn, 3.5},
                                                       {&UI_Custom::LWrestartBtn, 3.7},
                                                       {&UI_Custom::LWnextBtn, 4.2}}},
                                           RevealCase{"LevelFailed",
                                                      false,
                                                      {{&UI_Custom::LFtitle, 0.5},
                                                       {&UI_Custom::LFbg, 2.0},
                                                       {&UI_Custom::LFAd, 2.5},
                                                       {&UI_Custom::LFgrenadePack, 3.0},
                                                       {&UI_Custom::LFhealthPack, 3.5},
                                                       {&UI_Custom::LFhomeBtn, 5.5},
                                                       {&UI_Custom::LFrestartBtn, 6.0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the failed screen the title is due at 0.5 s and the background at 2.0 s. One second runs
// before the pause and one after it, which adds up to 2.0 s. If paused time counted, the
// background would already show after the 20 s; if resuming began the reveal afresh, it would
// still be hidden at the end.
TEST_F(ResultScreens, PauseHoldsAReveal) {
    play_level(1);
    ui().show_levelFailed();
    run_seconds(1);
    ASSERT_TRUE(shown(ui().LFtitle));
    ui().pauseGameplay();
    run_seconds(20);
    EXPECT_FALSE(shown(ui().LFbg));
    ui().resume();
    run_seconds(1);
    EXPECT_TRUE(shown(ui().LFbg));
}

TEST_F(ResultScreens, LevelFailedPaysNothing) {
    set_prefs({{"coins", 40}, {"Unlock_Level", 1}});
    play_level(1);
    ui().show_levelFailed();
    // Seven seconds go past the last step at 6.0 s, so a payment made late in the reveal would be
    // caught as well.
    run_seconds(7);
    EXPECT_TRUE(shown(ui().LevelFailed));
    EXPECT_TRUE(shown(ui().TopCoinBar));
    EXPECT_EQ(pref("coins"), 40);
    EXPECT_EQ(pref("Unlock_Level"), 1);
}

// A button's handler and what it must leave behind: the scene asked for, the stored
// "Selected_Level", the two static back flags and the number of "Button1" sounds.
struct WayOutCase {
    const char* name;
    int level;
    void (UI_Custom::*handler)();
    const char* scene;
    int selected_after;
    int back_from_gameplay;
    int back_for_next_level;
    int button_sounds;
};

class GameplayWaysOut : public GameplayTest, public ::testing::WithParamInterface<WayOutCase> {};

// No frame runs between the handler and the checks, so they look at the load request and the
// flags, not at a scene that has already changed.
TEST_P(GameplayWaysOut, FlagsLevelAndScene) {
    const auto& c = GetParam();
    play_level(c.level);
    (ui().*c.handler)();
    EXPECT_EQ(loader().last_requested(), c.scene);
    EXPECT_EQ(loader().last_load_screen(), "LoadScreen");
    EXPECT_FALSE(loader().last_manual_activation());
    EXPECT_EQ(pref("Selected_Level"), c.selected_after);
    EXPECT_EQ(UI_Custom::BackFromGameplay, c.back_from_gameplay);
    EXPECT_EQ(UI_Custom::BackForNextLevel, c.back_for_next_level);
    EXPECT_EQ(sound().plays("Button1"), c.button_sounds);
}

// Going on from 5 selects 6 and raises both flags, but after 14 there is no further level: the
// selection stays and both flags remain 0. Home raises only the first flag and restart neither. Of
// the three handlers, next() alone plays no button sound.
INSTANTIATE_TEST_SUITE_P(
    , GameplayWaysOut,
    ::testing::Values(WayOutCase{"NextAfter5", 5, &UI_Custom::next, "Main_Menu", 6, 1, 1, 0},
                      WayOutCase{"NextAfter13", 13, &UI_Custom::next, "Main_Menu", 14, 1, 1, 0},
                      WayOutCase{"NextAfter14", 14, &UI_Custom::next, "Main_Menu", 14, 0, 0, 0},
                      WayOutCase{"Home", 5, &UI_Custom::home, "Main_Menu", 5, 1, 0, 1},
                      WayOutCase{"Restart", 5, &UI_Custom::restart, "GamePlay", 5, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultScreens, RestartLoadsAFreshCopyOfTheLevel) {
    play_level(2);
    kill(5);
    ui().restart();
    run_seconds(1.5);
    // The checks below read the reloaded level, so the test stops here if the load screen has not
    // yet given way to it.
    ASSERT_EQ(world().active_scene(), "GamePlay");
    EXPECT_EQ(handler().totalEnemies, 15);
    EXPECT_EQ(handler().i, 0);
    EXPECT_EQ(living_enemies(), 5);
}

// The handler is kept as a name, not a pointer, because the test calls it through reflection;
// renaming the method means changing the string too.
struct OfferCase {
    const char* handler;
    const char* code;
};

class GameplayRewardedOffers : public GameplayTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(GameplayRewardedOffers, StoreTheirCode) {
    play_level(1);
    // Starts from a code that no row expects, so a handler that stores nothing cannot pass by
    // accident.
    world().store().set_string("AdString", "Get1Gun");
    UI_Custom::reflect().invoke(ui(), GetParam().handler, std::nullopt);
    EXPECT_EQ(world().store().get_string("AdString"), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(, GameplayRewardedOffers,
                         ::testing::Values(OfferCase{"Rewarded_DoubleCoins", "DoubleCoins"},
                                           OfferCase{"Rewarded_200Coins", "Get200Coins"},
                                           OfferCase{"Rewarded_3HealthKits", "Get3HealthKit"},
                                           OfferCase{"Rewarded_3GrenadePack", "Get3Grenade"}),
                         [](const auto& info) { return std::string(info.param.handler); });

TEST_F(ResultScreens, CrossPromotionLinks) {
    play_level(1);
    ui().CrossAd1();
    ui().CrossAd2();
    // An assertion rather than an expectation, since the next two lines index the list.
    ASSERT_EQ(world().opened_urls().size(), 2u);
    EXPECT_EQ(world().opened_urls()[0], ui().crossPromoLink1);
    EXPECT_EQ(world().opened_urls()[1], ui().crossPromoLink2);
    // If both links were the same, the two order checks above could not tell a swapped pair.
    EXPECT_NE(ui().crossPromoLink1, ui().crossPromoLink2);
}

}  // namespace
}  // namespace commando::testing
