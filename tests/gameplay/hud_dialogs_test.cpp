// The gameplay UI while a level runs: set-up, environments, the objective
// dialog, the weapon-unlock offer, health kits, pause, the hint and the
// weapon the kit equips.
#include <string>
#include <vector>

#include "gameplay_fixture.h"
#include "transitions/AutoText.h"

namespace commando::testing {
namespace {

using HudDialogs = GameplayTest;

TEST_F(HudDialogs, MissionStartActivatesOnlyTheSelectedRoot) {
    play_level(7);
    EXPECT_EQ(ui().selectedLevelPrefs, 7);
    // The log sink is attached in SetUp, before the scene loads, so it also catches messages
    // written while the level is being set up.
    EXPECT_EQ(log().count("SelectedPlayerPref is: 7"), 1);
    for (int level = 1; level <= 14; ++level) EXPECT_EQ(shown(ui().levels[level]), level == 7) << level;
    EXPECT_FALSE(shown(ui().SurvivalLevel));
    // The registered handler must be the one on the selected root, because the kit's deaths are
    // reported to that instance.
    EXPECT_EQ(&handler().game_object(), ui().levels[7].get());
}

TEST_F(HudDialogs, LevelOutsideTheTableActivatesNoRoot) {
    // 15 is one past the last mission. With no root active no handler registers, and two seconds
    // is twice the usual objective wait, so a dialog that was merely late would still be caught.
    play_level(15);
    for (int level = 1; level <= 14; ++level) EXPECT_FALSE(shown(ui().levels[level])) << level;
    EXPECT_FALSE(LevelHandler::_instance);
    run_seconds(2);
    EXPECT_FALSE(shown(ui().ObjectiveDailoug)) << "no handler registered";
    EXPECT_FALSE(shown(ui().env1));
    EXPECT_FALSE(shown(ui().env2));
}

struct EnvironmentCase {
    int level;  // 0: survival
    bool env1;
    bool env2;
};

// Combines the gameplay fixture with a test parameter, so each case gets a freshly launched world.
class GameplayEnvironments : public GameplayTest, public ::testing::WithParamInterface<EnvironmentCase> {};

TEST_P(GameplayEnvironments, ShownByLevel) {
    const auto& c = GetParam();
    if (c.level == 0)
        play_survival();
    else
        play_level(c.level);
    EXPECT_EQ(shown(ui().env1), c.env1);
    EXPECT_EQ(shown(ui().env2), c.env2);
}

// Exactly one environment is expected in each case: env1 for levels 1 and 13 and for survival,
// env2 for levels 4 and 10. The lambda turns the parameter into a readable test name, such as
// "Level4".
INSTANTIATE_TEST_SUITE_P(, GameplayEnvironments,
                         ::testing::Values(EnvironmentCase{1, true, false}, EnvironmentCase{4, false, true},
                                           EnvironmentCase{10, false, true}, EnvironmentCase{13, true, false},
                                           EnvironmentCase{0, true, false}),
                         [](const auto& info) {
                             return info.param.level ? "Level" + std::to_string(info.param.level)
                                                     : std::string("Survival");
                         });

TEST_F(HudDialogs, ObjectiveDialogComesUpAfterOneSecondWithTheBriefing) {
    play_level(2);
    EXPECT_FALSE(shown(ui().GP_Buttons));
    // One second less a frame is 59 frames, after which the dialog must still be hidden. The
    // single frame that follows is the 60th and brings it up.
    run_seconds(1.0 - kFrame);  // the wait began in the first frame
    EXPECT_FALSE(shown(ui().ObjectiveDailoug));
    frames(1);
    EXPECT_TRUE(shown(ui().ObjectiveDailoug));
    // The text is looked up by name once the dialog is visible, since a lookup by name does not
    // find inactive objects.
    engine::GameObject* text = world().find("ObjectiveText");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->get_component<engine::Text>()->text, AutoText::briefing(2));

    // Closing the dialog hands the screen back to the gameplay buttons, which mission start had
    // hidden, and plays one click.
    ui().hide_objectivedailoug();
    EXPECT_FALSE(shown(ui().ObjectiveDailoug));
    EXPECT_TRUE(shown(ui().GP_Buttons));
    EXPECT_EQ(sound().plays("Button1"), 1);
}

TEST_F(HudDialogs, SurvivalHasNoObjectiveAndKeepsTheButtons) {
    play_survival();
    run_seconds(2);
    EXPECT_FALSE(shown(ui().ObjectiveDailoug));
    EXPECT_TRUE(shown(ui().GP_Buttons));
    EXPECT_EQ(ui().selectedLevelPrefs, 0);
    EXPECT_TRUE(shown(ui().SurvivalLevel));
}

TEST_F(HudDialogs, StartStopsTheMusicAndFillsTheHud) {
    // Music has to be playing before the load, otherwise the check that the start stops it would
    // prove nothing. The preferences are also stored first, for the level to read as it starts.
    sound().play_music("Battle");
    set_prefs({{"coins", 730}, {"grenades", 4}, {"health", 2}});
    play_level(1);
    EXPECT_FALSE(sound().music().has_value());
    frames(1);
    EXPECT_EQ(ui().wb->ammo(), 4);
    // Four separate labels show the same stored coins. Pointers are used so that the list refers
    // to the UI's own references.
    for (const auto* t : {&ui().cointxt, &ui().TotalCoins, &ui().LW_totalReward, &ui().LF_totalReward})
        EXPECT_EQ(text_of(*t), "730");
    EXPECT_EQ(text_of(ui().gretxt), "4");
    EXPECT_EQ(text_of(ui().TotalGrenades), "4");
    EXPECT_EQ(text_of(ui().TotalHealth), "2");
    EXPECT_EQ(text_of(ui().AddHealth_text), "2");

    // A throw lowers the hand and the store together.
    ASSERT_TRUE(kit().throw_grenade(world()));
    // The stored count goes from 4 to 3 along with the weapon's ammo, and both labels must have
    // caught up within two frames.
    frames(2);
    EXPECT_EQ(text_of(ui().gretxt), "3");
    EXPECT_EQ(text_of(ui().TotalGrenades), "3");
}

// One offer decision: the coins held, the guns already owned and the card expected.
struct UnlockOfferCase {
    const char* name;
    int coins;
    std::vector<int> owned;
    int offered;  // 0: the box stays hidden
};

class GameplayWeaponUnlockOffer : public GameplayTest, public ::testing::WithParamInterface<UnlockOfferCase> {};

TEST_P(GameplayWeaponUnlockOffer, FirstMissingGunWithinReach) {
    const auto& c = GetParam();
    set_prefs({{"coins", c.coins}});
    // Ownership is stored under one key per gun, such as "gun2" with the value 1. It must be set
    // before the level loads, since the offer is made at the start.
    for (int gun : c.owned) set_prefs({{"gun" + std::to_string(gun), 1}});
    play_level(1);
    EXPECT_EQ(shown(ui().weaponUnlockBox), c.offered != 0);
    // The cards begin with gun 2, so gun n sits at index n - 2.
    const engine::ObjectRef* cards[] = {&ui().gun2ULBox, &ui().gun3ULBox, &ui().gun4ULBox, &ui().gun5ULBox,
                                        &ui().gun6ULBox};
    // At most one card may be visible. With offered at 0 no gun from 2 to 6 matches, so all five
    // must be hidden.
    for (int gun = 2; gun <= 6; ++gun) EXPECT_EQ(shown(*cards[gun - 2]), gun == c.offered) << "gun " << gun;
}

// The gun 2 threshold is inclusive: 1500 coins offer it and 1499 do not. Owned guns are skipped,
// so with gun 2 owned, 3000 coins offer gun 3 while 2000 offer nothing. Once all five are owned,
// no amount of coins opens the box.
INSTANTIATE_TEST_SUITE_P(
    , GameplayWeaponUnlockOffer,
    ::testing::Values(UnlockOfferCase{"Gun3AfterGun2", 3000, {2}, 3}, UnlockOfferCase{"NoneBelowGun3Threshold", 2000, {2}, 0},
                      UnlockOfferCase{"Gun2AtItsThreshold", 1500, {}, 2}, UnlockOfferCase{"NoneJustBelow", 1499, {}, 0},
                      UnlockOfferCase{"SkipsOwnedToGun6", 5500, {2, 3, 4, 5}, 6},
                      UnlockOfferCase{"AllOwnedRich", 100000, {2, 3, 4, 5, 6}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HudDialogs, WeaponUnlockButtons) {
    // Exactly enough for the gun 2 offer, so the box is open and the first button has something to
    // close.
    set_prefs({{"coins", 1500}});
    play_level(1);
    ui().notNowWB_clicked();
    EXPECT_FALSE(shown(ui().weaponUnlockBox));
    ui().getWB_clicked();
    // The flag is static, so it outlasts the gameplay scene when the menu is loaded.
    EXPECT_EQ(UI_Custom::weaponUnlock, 1);
    EXPECT_EQ(loader().last_requested(), "Main_Menu");
    EXPECT_EQ(loader().last_load_screen(), "LoadScreen");
    EXPECT_FALSE(loader().last_manual_activation());
}

TEST_F(HudDialogs, AddHealthSpendsAKitOnlyWhenThereIsOne) {
    play_level(1);
    // The damage exceeds the 50 points a kit restores, so a ceiling at the starting health could
    // not swallow part of the gain.
    kit().damage_player(world(), 60);
    const double hurt = player().hit_points();

    ui().AddHealth();  // "health" absent reads as 0
    EXPECT_EQ(player().hit_points(), hurt);
    EXPECT_EQ(pref("health"), 0);

    set_prefs({{"health", 2}});
    // Makes the 2 durable first. After one kit is used the live value is 1 while the durable one
    // is still 2, which shows that AddHealth wrote to the store without flushing.
    ASSERT_TRUE(world().store().flush());
    ui().AddHealth();
    EXPECT_EQ(player().hit_points(), hurt + 50);
    EXPECT_EQ(pref("health"), 1);
    EXPECT_EQ(durable("health"), 2) << "a kit used is not flushed";
}

TEST_F(HudDialogs, PanelsRestoreTheTimeScale) {
    play_level(1);
    // The scale is moved off 1.0 before each call, otherwise a method that never touched it would
    // pass.
    world().set_time_scale(0.5);
    ui().healthGot_play();
    EXPECT_EQ(world().time_scale(), 1.0);
    EXPECT_EQ(player().hit_points(), 200);
    // The fallback of -1 tells a 0 that was written from a key that is absent.
    EXPECT_EQ(pref("HealthLess", -1), 0);
    world().set_time_scale(0.5);
    ui().healthWarning_Skip();
    EXPECT_EQ(world().time_scale(), 1.0);
    world().set_time_scale(0.5);
    // Shown by hand so that skip() has a visible tutorial to hide.
    ui().tutorial->show();
    ui().skip();
    EXPECT_EQ(world().time_scale(), 1.0);
    EXPECT_FALSE(shown(ui().tutorial));
}

TEST_F(HudDialogs, PauseAndResume) {
    play_level(1);
    ui().show_rewardPanal();  // a result screen has shown the coin bar
    ui().pauseGameplay();
    EXPECT_EQ(world().time_scale(), engine::World::kPauseTimeScale);
    EXPECT_TRUE(shown(ui().PauseDailoug));
    EXPECT_TRUE(shown(ui().TopCoinBar));
    ui().resume();
    EXPECT_EQ(world().time_scale(), 1.0);
    EXPECT_FALSE(shown(ui().PauseDailoug));
    // Resuming hides the coin bar even though it was already up before the pause, so the earlier
    // state is not restored.
    EXPECT_FALSE(shown(ui().TopCoinBar));
    // One click for pausing and one for resuming.
    EXPECT_EQ(sound().plays("Button1"), 2);
}

TEST_F(HudDialogs, PauseHoldsTheObjectiveWait) {
    play_level(1);
    ui().pauseGameplay();
    // The wait runs on scaled time. Thirty seconds of frames at the pause scale must add up to
    // less than the one-second wait, and after resuming, one second at normal speed completes it.
    run_seconds(30);
    EXPECT_FALSE(shown(ui().ObjectiveDailoug));
    ui().resume();
    run_seconds(1);
    EXPECT_TRUE(shown(ui().ObjectiveDailoug));
}

TEST_F(HudDialogs, LoadingCoverHidesTheButtonsForThreeSeconds) {
    play_level(1);
    // Closing the objective dialog brings the buttons up first, so that start_Loading is seen to
    // hide them and later to bring them back.
    ui().hide_objectivedailoug();
    ui().start_Loading();
    EXPECT_TRUE(shown(ui().LoadingScreen));
    EXPECT_FALSE(shown(ui().GP_Buttons));
    run_seconds(3);
    EXPECT_FALSE(shown(ui().LoadingScreen));
    EXPECT_TRUE(shown(ui().GP_Buttons));
}

TEST_F(HudDialogs, UseCrosshairShowsTheHint) {
    play_level(1);
    // No frame runs between aiming and checking, so the hint has to change within the aim call
    // itself.
    kit().aim_use(world());
    EXPECT_TRUE(shown(ui().hintText));
    kit().aim_weapon(world());
    EXPECT_FALSE(shown(ui().hintText));
}

// Pairs the gun chosen in the menu and its stored key with the weapon slot expected at the start.
struct GunCase {
    const char* name;
    int gun_no;
    int key_value;  // of that gun's key
    int slot;
};

class GameplayGunAtStart : public GameplayTest, public ::testing::WithParamInterface<GunCase> {};

TEST_P(GameplayGunAtStart, OwnedGunIsEquipped) {
    const auto& c = GetParam();
    // The chosen gun is a static of the menu and its ownership is a stored preference. Both must
    // be in place before the level loads, as the weapon is equipped during the start.
    Main_Menu::gun_no = c.gun_no;
    set_prefs({{"gun" + std::to_string(c.gun_no), c.key_value}});
    play_level(1);
    EXPECT_EQ(player().current_weapon_slot(), c.slot);
}

// Slots do not follow gun numbers: gun 2 goes to slot 6 and gun 5 to slot 7. A key of exactly 1
// counts as owned, so gun 2 with 0 and gun 3 with 2 both leave the player on slot 0.
INSTANTIATE_TEST_SUITE_P(, GameplayGunAtStart,
                         ::testing::Values(GunCase{"Gun2Owned", 2, 1, 6}, GunCase{"Gun2BrowsedOnly", 2, 0, 0},
                                           GunCase{"Gun5Owned", 5, 1, 7}, GunCase{"Gun3KeyTwo", 3, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace commando::testing
