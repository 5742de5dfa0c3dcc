// Mode and level selection: the level buttons' refresh, starting a level,
// the mission and survival flows.
#include <optional>
#include <string>

#include "progress/scene_names.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

using commando::Main_Menu;

// Builds a path for MenuFixture::object(). The index counts from 0 while levels count from 1, so
// level(6) is the button of level 7.
std::string level(int k) { return "levels[" + std::to_string(k) + "]"; }

// The caption is a Text on the button's first child, hence the "/0".
engine::Color label_color(MenuFixture& f, int k) {
    return f.object(level(k) + "/0")->get_component<engine::Text>()->color;
}

// clickable is how many buttons are open, counted from level 1, not the number of a single button.
struct UnlockCase {
    std::optional<int> stored;  // "Unlock_Level"; absent when empty
    int clickable;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, so it
// must stay in the same namespace as UnlockCase.
void PrintTo(const UnlockCase& c, std::ostream* os) { *os << (c.stored ? std::to_string(*c.stored) : "absent"); }

// GoogleTest builds a new fixture object for each test, so every row gets its own launch and its
// own store.
class LevelButtonsTest : public ::testing::TestWithParam<UnlockCase>, public MenuFixture {};

TEST_P(LevelButtonsTest, RefreshEnablesTheUnlockedLevelsOnly) {
    const UnlockCase& c = GetParam();
    // Stored before the first frame, so the value is in place when the menu first runs. An absent
    // key is left absent, because that is a row of its own.
    if (c.stored) set_pref("Unlock_Level", *c.stored);
    frames(1);
    menu().MissonsBtns();
    menu().Mode1_Clicked();

    // Only a missing key falls back to 1. A stored 0, -3 or 20 is reported as it stands; the limit
    // shows in the buttons alone, where 20 opens all 14 and -3 none.
    const int read = c.stored.value_or(1);
    EXPECT_EQ(menu().unlockLevelPrefs, read);
    // The line must appear exactly twice over the first frame and the two calls, so an added or
    // dropped refresh fails here.
    EXPECT_EQ(log.count("Unlocked Levels : " + std::to_string(read)), 2);
    ASSERT_EQ(menu().levels.size(), 14u);
    for (int k = 0; k < 14; ++k) {
        // With 5 stored, k runs open from 0 to 4, which are levels 1 to 5.
        const bool unlocked = k < c.clickable;
        EXPECT_EQ(clickable(level(k)), unlocked) << "level " << k + 1;
        EXPECT_EQ(label_color(*this, k) == engine::kWhite, unlocked) << "level " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(UnlockLevel, LevelButtonsTest,
                         ::testing::Values(UnlockCase{std::nullopt, 1}, UnlockCase{1, 1}, UnlockCase{0, 0},
                                           UnlockCase{-3, 0}, UnlockCase{5, 5}, UnlockCase{14, 14},
                                           UnlockCase{20, 14}),
                         [](const auto& info) {
                             const auto& s = info.param.stored;
                             return s ? "Stored" + (*s < 0 ? "Minus" + std::to_string(-*s) : std::to_string(*s))
                                      : std::string("Absent");
                         });

// The stored value drops from 5 to 2 while the same menu lives on. Level 5, at index 4, stays open
// because a refresh only ever enables buttons; level 6 was never unlocked and stays shut.
TEST_F(MenuTest, RefreshNeverLocksAButtonAgain) {
    set_pref("Unlock_Level", 5);
    frames(1);
    menu().initialize_LSS();
    set_pref("Unlock_Level", 2);
    menu().initialize_LSS();
    EXPECT_TRUE(clickable(level(4)));
    EXPECT_FALSE(clickable(level(5)));
}

TEST_F(MenuTest, LevelButtonStartsTheLevelThroughTheLoadScreen) {
    set_pref("Unlock_Level", 7);
    frames(1);
    menu().MissonsBtns();
    menu().Mode1_Clicked();
    // Taken after the way to the level list, so that only the click itself is measured.
    const auto flushes = world->store().flush_count();
    const int sounds = button_sounds();

    click(level(6));
    EXPECT_EQ(log.count("value of i :7"), 1);
    EXPECT_EQ(pref("Selected_Level"), 7);
    EXPECT_EQ(world->store().flush_count(), flushes) << "the chosen level is not flushed";
    EXPECT_EQ(button_sounds(), sounds + 1);
    EXPECT_EQ(loader().last_requested(), commando::scene_names::GamePlay);
    EXPECT_EQ(loader().last_load_screen(), commando::scene_names::LoadScreen);
    EXPECT_FALSE(loader().last_manual_activation());
    EXPECT_TRUE(world->scene_change_pending());

    // Two frames reach the load screen, but the change to GamePlay is still pending. The active
    // scene alone does not tell that a load is over.
    frames(2);
    EXPECT_EQ(world->active_scene(), commando::scene_names::LoadScreen);
    EXPECT_TRUE(world->scene_change_pending());
    const double seconds = await_scene(commando::scene_names::GamePlay);
    // await_scene() returns -1 when it runs out of time, so this lower bound is what catches a
    // level that never loads.
    EXPECT_GT(seconds, 0);
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(loader().pending());
}

TEST_F(MenuTest, LockedLevelButtonCannotBePressed) {
    frames(1);
    menu().MissonsBtns();
    menu().Mode1_Clicked();
    // Asks for the state instead of pressing, because click() on a locked button counts as a test
    // failure. Index 1 is level 2, the first one shut on a new store.
    EXPECT_FALSE(clickable(level(1)));
    EXPECT_EQ(loader().loads_requested(), 0);
}

TEST_F(MenuTest, MissionFlowHoldsTheBackKeyUntilTheLevelListIsLeft) {
    run_seconds(17);
    click("Multi_Btn");  // play
    EXPECT_EQ(Main_Menu::survivalMode, 0);
    EXPECT_TRUE(shown("weapon_panal"));
    EXPECT_FALSE(shown("MM"));

    click("selectBtn");
    EXPECT_TRUE(menu().inLevelSelection);
    EXPECT_TRUE(shown("MM"));
    EXPECT_FALSE(shown("weapon_panal"));
    EXPECT_EQ(loader().loads_requested(), 0);

    click("M_Btn");  // missions
    EXPECT_TRUE(shown("LSS"));
    EXPECT_TRUE(shown("ModePanal"));
    EXPECT_FALSE(shown("MM"));
    // The mode buttons come up 0.4, 0.6 and 0.8 s later.
    const int sounds_before = world->find("M4_Fire")->get_component<engine::AudioSource>()->play_count();
    // At 0.4 s only Mode1 is due. Another 0.4 s makes 0.8 s, which covers Mode2 at 0.6 s and Mode3
    // at 0.8 s, with one sound for each of the three.
    run_seconds(0.4);
    EXPECT_TRUE(shown("Mode1"));
    EXPECT_FALSE(shown("Mode2"));
    run_seconds(0.4);
    EXPECT_TRUE(shown("Mode2"));
    EXPECT_TRUE(shown("Mode3"));
    EXPECT_EQ(world->find("M4_Fire")->get_component<engine::AudioSource>()->play_count(), sounds_before + 3);

    click("Mode1");
    EXPECT_FALSE(shown("ModePanal"));
    EXPECT_TRUE(shown("LevelPanel"));

    press_back_key();
    frames(3);
    EXPECT_FALSE(world->quit_requested());

    // The key is let go so that the press further down is a new one, made after the level list has
    // been left.
    world->input().release_key("Escape");
    click("@LevelSelectionBackBtn");
    EXPECT_FALSE(menu().inLevelSelection);
    EXPECT_TRUE(shown("MM"));
    for (const char* o : {"LSS", "LevelPanel", "weapon_panal"}) EXPECT_FALSE(shown(o)) << o;
    // Uses revealed(), not shown(): with the panels hidden, shown() would be false anyway and
    // would not prove that the buttons' own flags were cleared for the next entry.
    for (const char* o : {"Mode1", "Mode2", "Mode3"}) EXPECT_FALSE(revealed(o)) << o;
    press_back_key();
    frames(1);
    EXPECT_TRUE(world->quit_requested());
}

// Leaves before choosing a mode. The panel's own flag stays on and only its parent hides it, so
// entering again brings it back, whereas choosing Mode1 switches the panel off.
TEST_F(MenuTest, BackOnTheModePanelKeepsItForTheNextEntry) {
    frames(1);
    menu().MissonsBtns();
    menu().back_levelSelection();
    EXPECT_TRUE(revealed("ModePanal"));
    EXPECT_FALSE(shown("ModePanal"));
    menu().MissonsBtns();
    EXPECT_TRUE(shown("ModePanal"));
}

struct SurvivalCase {
    const char* name;
    std::optional<int> selected_level;
};

void PrintTo(const SurvivalCase& c, std::ostream* os) { *os << c.name; }

class SurvivalSelectTest : public ::testing::TestWithParam<SurvivalCase>, public MenuFixture {};

TEST_P(SurvivalSelectTest, SelectingAWeaponLoadsGameplayAndKeepsTheLevel) {
    if (GetParam().selected_level) set_pref("Selected_Level", *GetParam().selected_level);
    run_seconds(17);
    click("T_Btn");  // survival
    EXPECT_EQ(Main_Menu::survivalMode, 1);
    click("selectBtn");
    EXPECT_EQ(loader().last_requested(), commando::scene_names::GamePlay);
    EXPECT_FALSE(menu().inLevelSelection);
    ASSERT_GT(await_scene(commando::scene_names::GamePlay), 0);
    // survivalMode is a static member, so it outlives the menu scene and can be read after the
    // change.
    EXPECT_EQ(Main_Menu::survivalMode, 1) << "the mode reaches the gameplay scene";
    if (GetParam().selected_level) {
        EXPECT_EQ(pref("Selected_Level"), *GetParam().selected_level);
    } else {
        // Asks for the key itself, since pref() would return its fallback for a missing key and
        // hide the difference.
        EXPECT_FALSE(world->store().has_key("Selected_Level"));
    }
}

INSTANTIATE_TEST_SUITE_P(SelectedLevel, SurvivalSelectTest,
                         ::testing::Values(SurvivalCase{"Absent", std::nullopt}, SurvivalCase{"Four", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, SelectDoesNothingForAnUnknownMode) {
    frames(1);
    menu().play();
    // Set after play() so that the panel is already open; the other tests here use only 0 for
    // missions and 1 for survival.
    Main_Menu::survivalMode = 2;
    const int sounds = button_sounds();
    menu().select_weaponSelection();
    EXPECT_EQ(button_sounds(), sounds);
    EXPECT_TRUE(shown("weapon_panal"));
    EXPECT_FALSE(menu().inLevelSelection);
    EXPECT_EQ(loader().loads_requested(), 0);
}

TEST_F(MenuTest, WeaponButtonOpensThePanelForMissions) {
    frames(1);
    // Going through survival first leaves the mode at 1, so the 0 after store() must have been
    // written by store().
    menu().play_survival();
    menu().back_weaponSelection();
    EXPECT_TRUE(shown("MM"));
    EXPECT_FALSE(shown("weapon_panal"));
    menu().store();
    EXPECT_EQ(Main_Menu::survivalMode, 0);
    EXPECT_TRUE(shown("weapon_panal"));
}

}  // namespace
}  // namespace menu_test
