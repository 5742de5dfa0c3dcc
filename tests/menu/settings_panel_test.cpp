// The PC settings on the Settings panel: each control changes the player's
// settings at once, a key button takes the next key, and closing the panel
// saves once when something changed, never when nothing did.

#include "platform/client/key_bindings.h"
#include "platform/services/player_settings.h"
#include "tests/menu/menu_fixture.h"

namespace menu_test {
namespace {

// Drives the Settings panel through its own buttons and sliders and watches two results: the live
// settings held by the service, which change as the controls do, and the saves made when the panel
// closes. SetUp puts a recorder in place of the save callback before the panel is opened, so every
// save lands in a vector whose size is the number of saves. Tests let a frame pass after moving a
// slider or giving a key, and only then read the settings and captions.
class SettingsPanelTest : public MenuTest {
protected:
    void SetUp() override {
        settings = world->service<services::PlayerSettingsService>();
        ASSERT_NE(settings, nullptr);
        settings->save = [this](const services::PlayerSettings& s) { saved.push_back(s); };
        run_seconds(17);
        click("@SettingsBtn");
    }
    // The lookup is not checked for null, so the name must belong to an object that has a slider.
    engine::Slider& slider(std::string_view name) { return *object(name)->get_component<engine::Slider>(); }
    std::string caption(std::string_view name) { return object(name)->get_component<engine::RectTransform>()->caption; }

    // Borrowed from the world, which must outlive its use here.
    services::PlayerSettingsService* settings = nullptr;
    // Copies taken at the moment of each save, so later changes to the live settings do not alter
    // them.
    std::vector<services::PlayerSettings> saved;
};

TEST_F(SettingsPanelTest, EachControlChangesTheSettingAndClosingSavesItOnce) {
    EXPECT_EQ(caption("@InvertY"), "Invert Y: Off");
    EXPECT_EQ(caption("@FrameRateCap"), "Frame Rate Cap: None");
    click("@InvertY");
    click("@Vsync");
    click("@FullScreen");
    click("@FrameRateCounter");
    slider("@MusicVolume").set_value(0.3);
    slider("@EffectsVolume").set_value(0.75);
    slider("@MouseSensitivity").set_value(2.5);
    slider("@FieldOfView").set_value(95);
    slider("@FrameRateCap").set_value(144.4);
    frames(1);
    const services::PlayerSettings& s = settings->settings;
    EXPECT_TRUE(s.invert_y);
    EXPECT_FALSE(s.vsync);
    EXPECT_TRUE(s.fullscreen);
    EXPECT_TRUE(s.show_frame_rate);
    EXPECT_DOUBLE_EQ(s.music_volume, 0.3);
    EXPECT_DOUBLE_EQ(s.effects_volume, 0.75);
    EXPECT_EQ(caption("@FrameRateCounter"), "FPS Counter: On");
    EXPECT_EQ(caption("@MusicVolume"), "Music: 30%");
    EXPECT_EQ(caption("@EffectsVolume"), "Effects: 75%");
    EXPECT_DOUBLE_EQ(s.mouse_sensitivity, 2.5);
    EXPECT_DOUBLE_EQ(s.field_of_view, 95);
    EXPECT_EQ(s.frame_rate_cap, 144);
    EXPECT_EQ(caption("@InvertY"), "Invert Y: On");
    EXPECT_EQ(caption("@MouseSensitivity"), "Mouse Sensitivity: 2.50");
    EXPECT_EQ(caption("@FrameRateCap"), "Frame Rate Cap: 144");
    EXPECT_TRUE(saved.empty()) << "nothing is written while the panel is open";

    click("@SettingsOkBtn");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], s);

    // Opened and closed again without a change: nothing is written.
    click("@SettingsBtn");
    frames(1);
    click("@SettingsOkBtn");
    EXPECT_EQ(saved.size(), 1u);
}

TEST_F(SettingsPanelTest, TheDifficultyStepsThroughItsChoicesAndIsSaved) {
    EXPECT_EQ(caption("@Difficulty"), "Difficulty: Normal");
    const char* const captions[] = {"Difficulty: Hard", "Difficulty: Easy", "Difficulty: Normal", "Difficulty: Hard"};
    for (const char* expected : captions) {
        click("@Difficulty");
        EXPECT_EQ(caption("@Difficulty"), expected);
    }
    click("@SettingsOkBtn");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].difficulty, combat::Difficulty::Hard);
}

TEST_F(SettingsPanelTest, TheRecordButtonShowsOnlyWhereTheFrontEndRecordsAndAsksItToStartAndStop) {
    EXPECT_EQ(object("@Record"), nullptr) << "hidden where nothing records";
    click("@SettingsOkBtn");
    std::vector<bool> asked;
    settings->set_recording = [&asked](bool on) { asked.push_back(on); };
    click("@SettingsBtn");
    ASSERT_NE(object("@Record"), nullptr);
    EXPECT_EQ(caption("@Record"), "Record: Off");
    click("@Record");
    EXPECT_EQ(caption("@Record"), "Record: On");
    click("@Record");
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_FALSE(settings->recording);
}

TEST_F(SettingsPanelTest, ALowCapSnapsToNoCap) {
    slider("@FrameRateCap").set_value(12);
    frames(1);
    // 0 is the stored value for no cap, and the caption shows it as None. A low value such as 12
    // is therefore not kept as a cap of 12.
    EXPECT_EQ(settings->settings.frame_rate_cap, 0);
    EXPECT_EQ(caption("@FrameRateCap"), "Frame Rate Cap: None");
}

TEST_F(SettingsPanelTest, AKeyButtonTakesTheNextKeyAndSwapsWithTheActionThatHadIt) {
    client::KeyBindings keys;
    click("@KeyFire");
    EXPECT_EQ(caption("@KeyFire"), "Fire: press a key");
    EXPECT_TRUE(client::KeyBindings::take_waiting_key(*settings, "R"));  // Reload's key
    frames(1);
    EXPECT_EQ(caption("@KeyFire"), "Fire: R");
    EXPECT_EQ(caption("@KeyReload"), "Reload: Space");
    EXPECT_EQ(keys.action_of("R", *settings), "Fire");
    EXPECT_EQ(keys.action_of("Space", *settings), "Reload");
    EXPECT_EQ(keys.action_of("Up", *settings), "Forward") << "the arrows move beside the bound keys";
    EXPECT_FALSE(client::KeyBindings::take_waiting_key(*settings, "T")) << "nothing waits any more";

    // Escape leaves the key as it was.
    click("@KeyHeal");
    EXPECT_TRUE(client::KeyBindings::take_waiting_key(*settings, "Escape"));
    frames(1);
    EXPECT_EQ(caption("@KeyHeal"), "Heal: H");
    click("@SettingsOkBtn");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].key_of("Fire"), "R");
}

// On a touch screen the panel shows the touch settings in place of the key
// bindings: a finger's look sensitivity, its invert Y and the aim assist.
TEST_F(SettingsPanelTest, OnATouchScreenTheTouchSettingsStandWhereTheKeysDo) {
    EXPECT_NE(object("@KeyFire"), nullptr);
    EXPECT_EQ(world->find("TouchSensitivity"), nullptr) << "a desktop shows the keys";
    click("@SettingsOkBtn");
    settings->touch_screen = true;
    click("@SettingsBtn");
    EXPECT_EQ(world->find("KeyFire"), nullptr);
    EXPECT_EQ(caption("@AimAssist"), "Aim Assist: On");
    EXPECT_EQ(caption("@TouchInvertY"), "Touch Invert Y: Off");
    click("@AimAssist");
    click("@TouchInvertY");
    slider("@TouchSensitivity").set_value(2.5);
    frames(1);
    const services::PlayerSettings& p = settings->settings;
    EXPECT_FALSE(p.aim_assist);
    EXPECT_TRUE(p.touch_invert_y);
    EXPECT_DOUBLE_EQ(p.touch_sensitivity, 2.5);
    EXPECT_EQ(caption("@TouchSensitivity"), "Touch Sensitivity: 2.50");
    click("@SettingsOkBtn");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], p);
}

}  // namespace
}  // namespace menu_test
