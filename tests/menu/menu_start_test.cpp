// The menu scene's start-up: the fresh-start wait and reveal, the returns
// from gameplay told apart by the cross-scene flags, the frame update (back
// key, volume, counters) and the dialogs.
#include <functional>
#include <string>
#include <vector>

#include "gameplay/UI_Custom.h"
#include "progress/scene_names.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

using commando::UI_Custom;

// The order matters: it is the order of the reveal, and each index pairs with the same index of
// the expected frames in the fresh-start test.
const std::vector<std::string> kMainButtons = {"Multi_Btn", "W_Btn", "M_Btn", "T_Btn", "Ad_Btn"};

// The reveal plays this source once for each button, so the count tells how many turns have been
// taken.
int reveal_sounds(engine::World& world) {
    return world.find("M4_Fire")->get_component<engine::AudioSource>()->play_count();
}

// The wait counts from the first frame, not from launch, at 60 frames a second. After 1 + 899 =
// 900 frames 15 s have passed since launch, but the wait is still one frame short, and frame 901
// ends it.
TEST_F(MenuTest, FreshStartWaitsFifteenSecondsThenRevealsTheButtonsInTurn) {
    frames(1);  // the first frame starts the wait
    EXPECT_EQ(pref("gun1"), 1);
    EXPECT_EQ(text("gun_price"), "AVAILABLE");
    EXPECT_EQ(world->service<services::SoundService>()->music(), "Battle");
    EXPECT_TRUE(shown("MM"));
    EXPECT_TRUE(shown("LoadingImage"));

    frames(899);  // 15 s after launch: the wait is not over yet
    EXPECT_TRUE(shown("LoadingImage"));
    EXPECT_FALSE(shown("effects"));
    frames(1);  // 15 s after the first frame
    EXPECT_FALSE(shown("LoadingImage"));
    EXPECT_TRUE(shown("effects"));

    // Frames after the wait's end at which each button first shows: 0.5, 0.9, 1.2, 1.5 and 1.7 s.
    const std::vector<int> expected = {30, 54, 72, 90, 102};
    // -1 means not seen yet. It keeps later frames from overwriting the first sighting, and a
    // button that never shows keeps it and fails the comparison.
    std::vector<int> first_shown(kMainButtons.size(), -1);
    // The last button is due at 1.7 s, which is frame 102, so 110 frames cover the whole reveal
    // with a few to spare.
    for (int frame = 1; frame <= 110; ++frame) {
        frames(1);
        for (std::size_t b = 0; b < kMainButtons.size(); ++b)
            if (first_shown[b] < 0 && shown(kMainButtons[b])) first_shown[b] = frame;
    }
    EXPECT_EQ(first_shown, expected);
    EXPECT_EQ(reveal_sounds(*world), 5);
    // The reveal sequence must have ended by itself once the last button is out.
    EXPECT_EQ(menu().running_sequences("ButtonsShowing"), 0);
}

TEST_F(MenuTest, PausedGameplayTimeScaleIsPutBackOnTheFirstFrame) {
    // This has to be set before the first frame, because the menu's start is what puts the scale
    // back.
    world->set_time_scale(engine::World::kPauseTimeScale);
    frames(1);
    EXPECT_EQ(world->time_scale(), 1.0);
    // The extra 0.1 s is about six frames beyond the 15 s wait. A wait still slowed by the pause
    // scale would not be over by then.
    run_seconds(15.1);
    EXPECT_FALSE(shown("LoadingImage")) << "the wait runs at normal speed";
}

// ---- returns from gameplay ------------------------------------------------------------------

struct Return {
    const char* name;
    // Values written to the static flags of UI_Custom before the menu's first frame, as a gameplay
    // scene would leave them.
    int back_from_gameplay, back_for_next_level, weapon_unlock;
    // Panels expected to be open right after the first frame.
    bool main_menu, weapon_panel, level_panel;
    bool waits;  // the 15 s wait runs, rather than the buttons from 0.5 s
};

// GoogleTest finds this overload by its name and uses it to print the parameter; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const Return& c, std::ostream* os) { *os << c.name; }

// TestWithParam already derives from testing::Test, so the helpers come from MenuFixture. Deriving
// from MenuTest would bring in a second Test base.
class MenuReturnTest : public ::testing::TestWithParam<Return>, public MenuFixture {};

// The flags are written first because the menu reads them as it starts. The panels are then
// checked after one frame, and the buttons at 0.5 s and again after the longest possible reveal.
TEST_P(MenuReturnTest, OpensThePanelTheFlagsAskFor) {
    const Return& r = GetParam();
    UI_Custom::BackFromGameplay = r.back_from_gameplay;
    UI_Custom::BackForNextLevel = r.back_for_next_level;
    UI_Custom::weaponUnlock = r.weapon_unlock;
    frames(1);

    EXPECT_EQ(shown("MM"), r.main_menu);
    EXPECT_EQ(shown("weapon_panal"), r.weapon_panel);
    EXPECT_EQ(shown("LSS"), r.level_panel);
    EXPECT_EQ(shown("LevelPanel"), r.level_panel);
    EXPECT_FALSE(shown("ModePanal"));
    // A weapon unlock hides the loading image even while the wait still runs:
    // GetWeaponInTheFirstRun expects no image, yet its buttons come only after the 15 s.
    EXPECT_EQ(shown("LoadingImage"), r.waits && !r.weapon_unlock);
    EXPECT_EQ(UI_Custom::weaponUnlock, 0) << "the menu start that acts on it clears it";
    EXPECT_EQ(UI_Custom::BackForNextLevel, r.back_for_next_level) << "never cleared";
    EXPECT_EQ(log.count("Unlocked Levels : 1"), r.level_panel ? 1 : 0);

    run_seconds(0.5);
    // Without the wait the first button is due at exactly 0.5 s. The second is due at 0.9 s, so it
    // must be missing on both paths.
    EXPECT_EQ(revealed("Multi_Btn"), !r.waits);
    EXPECT_FALSE(revealed("W_Btn"));
    // The slowest path takes 15 + 1.7 = 16.7 s, and 17.5 s have now passed. The buttons take their
    // turns even where MM is hidden, as in NextLevel.
    run_seconds(17);
    for (const std::string& b : kMainButtons) EXPECT_TRUE(revealed(b)) << b;
    EXPECT_EQ(shown("effects"), r.waits);
    EXPECT_FALSE(shown("LoadingImage"));
}

// BackFromGameplay alone decides the wait: in these rows waits is true exactly where it is 0. The
// other two flags choose panels independently, so the last row opens both the weapon and the level
// panel, and MM shows only when neither is asked for.
INSTANTIATE_TEST_SUITE_P(
    Flags, MenuReturnTest,
    ::testing::Values(Return{"FreshStart", 0, 0, 0, true, false, false, true},
                      Return{"Home", 1, 0, 0, true, false, false, false},
                      Return{"NextLevel", 1, 1, 0, false, false, true, false},
                      Return{"GetWeaponInTheFirstRun", 0, 0, 1, false, true, false, true},
                      Return{"GetWeaponAfterHome", 1, 0, 1, false, true, false, false},
                      Return{"GetWeaponAndNextLevel", 1, 1, 1, false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ReturnByNextLevelThroughTheLoadScreenOpensTheLevelList) {
    set_pref("Unlock_Level", 3);
    frames(1);
    menu().GunBtn_clicked(4);
    menu().playLevel(2);
    // The rest of the trip depends on having arrived, so a scene that never comes up stops the
    // test here.
    ASSERT_GT(await_scene(commando::scene_names::GamePlay), 0);
    EXPECT_TRUE(commando::Main_Menu::instance.empty()) << "the menu that is gone is not published";

    // The gameplay scene's next-level button.
    UI_Custom::BackFromGameplay = 1;
    UI_Custom::BackForNextLevel = 1;
    set_pref("Selected_Level", 3);
    loader().load_scene(commando::scene_names::Main_Menu, false, commando::scene_names::LoadScreen);
    ASSERT_GT(await_scene(commando::scene_names::Main_Menu), 0);

    EXPECT_FALSE(shown("MM"));
    EXPECT_TRUE(shown("LevelPanel"));
    EXPECT_FALSE(shown("LoadingImage"));
    // With Unlock_Level at 3, levels 1 to 3 are open. They sit at indexes 0 to 2, so the border
    // lies between levels[2] and levels[3].
    EXPECT_EQ(clickable("levels[2]"), true);
    EXPECT_EQ(clickable("levels[3]"), false);
    EXPECT_EQ(commando::Main_Menu::gun_no, 4) << "the gun browsed last survives the trip";
    EXPECT_FALSE(menu().inLevelSelection);
    EXPECT_EQ(pref("Selected_Level"), 3);
}

// ---- frame update -----------------------------------------------------------------------------

struct BackKeyCase {
    const char* name;
    // Runs after the first frame and brings the menu to the screen on which the key is pressed.
    std::function<void(MenuFixture&)> before;
    bool quits;
};

void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.name; }

class MenuBackKeyTest : public ::testing::TestWithParam<BackKeyCase>, public MenuFixture {};

// The key is pressed between frames and handled by the next frame update. Quitting is only a
// request recorded on the world, so the test can read it and carry on.
TEST_P(MenuBackKeyTest, QuitsUnlessALevelIsBeingChosen) {
    frames(1);
    GetParam().before(*this);
    press_back_key();
    frames(1);
    EXPECT_EQ(world->quit_requested(), GetParam().quits);
    EXPECT_FALSE(shown("Exit_panal")) << "the back key never asks";
}

// Selecting a weapon for a mission is what stops the key from quitting, and leaving the selection
// with back restores it. The last case differs from WeaponSelectedForAMission by just that one
// call.
INSTANTIATE_TEST_SUITE_P(
    Screens, MenuBackKeyTest,
    ::testing::Values(
        BackKeyCase{"DuringTheLoadingWait", [](MenuFixture&) {}, true},
        BackKeyCase{"MainMenu", [](MenuFixture& f) { f.run_seconds(17); }, true},
        BackKeyCase{"WeaponPanel", [](MenuFixture& f) { f.menu().play(); }, true},
        BackKeyCase{"StorePanel", [](MenuFixture& f) { f.menu().Store_Clicked(); }, true},
        BackKeyCase{"WeaponSelectedForAMission",
                    [](MenuFixture& f) {
                        f.menu().play();
                        f.menu().select_weaponSelection();
                    },
                    false},
        BackKeyCase{"LevelListOpen",
                    [](MenuFixture& f) {
                        f.menu().play();
                        f.menu().select_weaponSelection();
                        f.menu().MissonsBtns();
                        f.menu().Mode1_Clicked();
                    },
                    false},
        BackKeyCase{"LevelListLeftWithBack",
                    [](MenuFixture& f) {
                        f.menu().play();
                        f.menu().select_weaponSelection();
                        f.menu().back_levelSelection();
                    },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, CountersFollowTheStoreFromTheNextFrame) {
    frames(1);
    EXPECT_EQ(text("total_coins"), "0");
    EXPECT_EQ(text("TotalGrenades"), "0");
    EXPECT_EQ(text("TotalHealth"), "0");

    set_pref("coins", 1250);
    set_pref("grenades", 3);
    // A negative count is shown as it is stored, not raised to zero.
    set_pref("health", -2);
    EXPECT_EQ(text("total_coins"), "0") << "not before the next frame";
    frames(1);
    EXPECT_EQ(text("total_coins"), "1250");
    EXPECT_EQ(text("TotalGrenades"), "3");
    EXPECT_EQ(text("TotalHealth"), "-2");
}

TEST_F(MenuTest, VolumeSliderSetsTheMasterVolumeEveryFrame) {
    frames(1);
    EXPECT_EQ(world->master_volume(), 1.0);
    auto* slider = object("s1")->get_component<engine::Slider>();
    slider->set_value(0.25);
    // The menu copies the slider's value to the master volume in its frame update, so a frame must
    // pass before the volume is read.
    frames(1);
    EXPECT_EQ(world->master_volume(), 0.25);
    slider->set_value(7);  // held to the slider's range
    frames(1);
    EXPECT_EQ(world->master_volume(), 1.0);
}

TEST_F(MenuTest, ExitDialogAndSettingsPanel) {
    // 17 s covers the 15 s wait and the 1.7 s reveal, so the dialogs are tried on a settled menu.
    run_seconds(17);
    click("@ExitBtn");
    EXPECT_FALSE(shown("MM"));
    EXPECT_TRUE(shown("Exit_panal"));
    click("@no");
    EXPECT_TRUE(shown("MM"));
    EXPECT_FALSE(shown("Exit_panal"));
    EXPECT_FALSE(world->quit_requested());

    click("@SettingsBtn");
    EXPECT_TRUE(shown("setting_panal"));
    click("@SettingsOkBtn");
    EXPECT_FALSE(shown("setting_panal"));
    // One sound for each click so far: exit, no, settings and OK. The two clicks below bring the
    // count to 6.
    EXPECT_EQ(button_sounds(), 4);

    click("@ExitBtn");
    click("@yes");
    EXPECT_TRUE(world->quit_requested());
    EXPECT_EQ(button_sounds(), 6);
}

}  // namespace
}  // namespace menu_test
