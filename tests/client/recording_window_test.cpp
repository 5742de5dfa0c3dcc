// A session played in the window by the hands' events alone (SDL's own,
// pushed as a player's mouse, keyboard and thumb make them) from the menu
// through a won level 1 to its reward, recorded, and replayed headless by the
// driver to the same end; the recording with one event changed fails at the
// first line whose outcome differs. The Settings panel's Record button
// records from a fresh launch to the moment it is turned off.
// Needs a display (skips without one, or fails where one is expected).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/window_loop.h"
#include "driver/run/modes.h"
#include "driver/run/recording.h"
#include "driver/vocab/extensions.h"
#include "platform/client/canvas_frame.h"
#include "platform/client/game_window.h"
#include "platform/client/touch_controller.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/geometry.h"
#include "platform/engine/widgets.h"
#include "tests/client/display_expected.h"

namespace {

using namespace commando::driver;

class WindowRecording : public testing::Test {
protected:
    DriverExtensions extensions;
    SessionConfig config;
    std::unique_ptr<Session> session;
    client::GameWindow window;
    std::filesystem::path dir;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            SKIP_OR_FAIL_WITHOUT_DISPLAY("no display (DISPLAY is unset): the window tests need X or Xvfb");
        }
        client::WindowOptions hidden;
        hidden.visible = false;
        std::string why;
        if (!window.open(hidden, &why)) { SKIP_OR_FAIL_WITHOUT_DISPLAY("no window: " << why); }
        register_game_extensions(extensions);
        config.extensions = &extensions;
        // As the window plays: the enemies fight back and the store decides by
        // itself; the ads stay manual, so that no ad card comes up over the menu.
        config.launch.combat_start = combat::CombatStart::AtOnce;
        config.launch.store_auto = true;
        config.launch.seed = 7;
        session = std::make_unique<Session>(config);
        dir = std::filesystem::temp_directory_path() / ("commando-recording-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // One game frame as the window's loop runs it: the events, the hands'
    // look and sticks, the frame.
    void frame() {
        engine::World& world = session->world();
        window.poll(world);
        window.before_step(world, 1.0 / session->fps());
        session->step(1.0 / session->fps());
        window.after_step(world);
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) frame();
    }
    void push_key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
    void push_button(double x, double y, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        SDL_PushEvent(&e);
    }
    // A press and release of the mouse on the named button, as drawn.
    void click(const char* name) {
        engine::World& world = session->world();
        window.draw(world);  // the button's place on screen is known from the drawn frame
        engine::GameObject* o = world.find(name);
        ASSERT_NE(o, nullptr) << name;
        // A point of it that nothing drawn above covers (a cross-promotion
        // card may sit over a corner), as the window's last frame has it.
        const client::CanvasFrame drawn = client::describe_canvas(world, {});
        std::optional<engine::Rect> at;
        for (const client::HitRegion& h : drawn.hits)
            if (h.object.get() == o)
                for (double fy = 0.5; fy < 1 && !at; fy += 0.2)
                    for (double fx = 0.5; fx > 0 && !at; fx -= 0.2) {
                        const double x = h.rect.x + h.rect.w * fx, y = h.rect.y + h.rect.h * fy;
                        const client::HitRegion* top = drawn.hit_at(x, y);
                        if (top && top->object.get() == o) at = window.to_window({x, y, 0, 0});
                    }
        ASSERT_TRUE(at) << name << " is not drawn as a button that a press reaches";
        push_button(at->x, at->y, true);
        frame();
        push_button(at->x, at->y, false);
        frame();
    }
    void push_finger(SDL_EventType type, double x, double y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = 1;
        e.tfinger.x = static_cast<float>(x / engine::kCanvasWidth);
        e.tfinger.y = static_cast<float>(y / engine::kCanvasHeight);
        SDL_PushEvent(&e);
    }

    // A player's hands fighting level 1 through: a thumb dragging on the
    // view's right half turns toward the nearest living enemy, W walks up
    // to it, Space fires once the sights are on it. The test reads the
    // level only to decide where to drag; the game hears nothing but events.
    // Returns once the level is won, or false after `seconds`.
    bool fight(int seconds) {
        engine::World& world = session->world();
        const auto* kit = world.service<combat::CombatKit>();
        // Where the thumb lands: on the view, clear of every button.
        constexpr double kLandX = 900, kLandY = 300, kDegreesPerUnit = client::TouchController::kLookDegreesPerUnit;
        double finger_x = kLandX, finger_y = kLandY;
        push_finger(SDL_FINGERDOWN, finger_x, finger_y);
        bool walking = false, firing = false;
        const auto hold = [this](SDL_Scancode key, bool want, bool& held) {
            if (want != held) push_key(key, want);
            held = want;
        };
        for (int k = 0; k < seconds * 60; ++k) {
            const combat::FirstPersonPlayer* me = kit->player(world);
            const combat::Enemy* target = nullptr;
            double nearest = 1e9;
            for (const combat::Enemy* e : world.find_components<combat::Enemy>())
                if (!e->dead() && e->game_object().active_in_hierarchy() && me &&
                    combat::flat_distance(e->game_object().position, me->feet()) < nearest) {
                    target = e;
                    nearest = combat::flat_distance(e->game_object().position, me->feet());
                }
            if (!target || !me) break;
            const engine::Vec3 eye = me->eye(), at = target->game_object().position;
            const double yaw_off = combat::wrap_angle(std::atan2(at.x - eye.x, at.z - eye.z) - me->yaw());
            const double pitch_off = std::atan2(at.y + 1.2 - eye.y, nearest) - me->pitch();
            // At most 8 degrees a frame, as a thumb drags.
            const double turn = std::clamp(yaw_off * 180 / M_PI, -8.0, 8.0), tilt = std::clamp(pitch_off * 180 / M_PI, -8.0, 8.0);
            if (std::abs(turn) + std::abs(tilt) > 0.05) {
                if (std::abs(finger_x + turn / kDegreesPerUnit - kLandX) > 250 ||
                    std::abs(finger_y - tilt / kDegreesPerUnit - kLandY) > 150) {
                    push_finger(SDL_FINGERUP, finger_x, finger_y);  // lift and land again mid-view
                    finger_x = kLandX;
                    finger_y = kLandY;
                    push_finger(SDL_FINGERDOWN, finger_x, finger_y);
                }
                finger_x += turn / kDegreesPerUnit;
                finger_y -= tilt / kDegreesPerUnit;
                push_finger(SDL_FINGERMOTION, finger_x, finger_y);
            }
            const double off = std::abs(yaw_off) + std::abs(pitch_off);
            hold(SDL_SCANCODE_W, nearest > 4 && off < 0.1, walking);
            hold(SDL_SCANCODE_SPACE, nearest < 30 && off < 0.03, firing);
            frame();
        }
        hold(SDL_SCANCODE_W, false, walking);
        hold(SDL_SCANCODE_SPACE, false, firing);
        push_finger(SDL_FINGERUP, finger_x, finger_y);
        frame();
        for (const combat::Enemy* e : world.find_components<combat::Enemy>())
            if (!e->dead() && e->game_object().active_in_hierarchy()) return false;
        return true;
    }

    std::string replay(const std::string& text, const char* name) {
        const std::filesystem::path file = dir / name;
        std::ofstream(file) << text;
        SessionConfig fresh;  // as `commando run` starts: the recording's launch line sets the rest
        fresh.extensions = &extensions;
        std::ostringstream out;
        run_files({file.string()}, fresh, out);
        return out.str();
    }
};

TEST_F(WindowRecording, ASessionThatWinsLevelOneReplaysHeadlessToTheSameEndAndOneChangedEventFailsAtItsLine) {
    auto recording = std::make_unique<Recording>(session->game());
    frames(17 * 60);  // the menu's loading picture, then its buttons
    click("M_Btn");
    frames(30);
    click("CrossAd_Exit");  // the cross-promotion the menu brings up holds the screen
    click("Mode1");
    click("Level1");
    frames(3 * 60);
    ASSERT_EQ(session->world().active_scene(), "GamePlay");
    click("ObjectiveOkButton");
    ASSERT_TRUE(fight(240)) << "level 1 is won by the hands alone";
    frames(3 * 60);
    // The reward panel's one card: collected, as a player would.
    std::string collect;
    for (int card = 1; card <= 9 && collect.empty(); ++card)
        if (session->world().find("CollectButton" + std::to_string(card))) collect = "CollectButton" + std::to_string(card);
    ASSERT_FALSE(collect.empty()) << "the reward panel shows a card";
    click("CrossAdCloseButton");  // the cross-promotion the reward panel brings up
    click(collect.c_str());
    frames(5 * 60);
    const std::string text = recording->text();
    recording.reset();

    for (const char* line : {"launch seed 7 ", "click @M_Btn\n", "kit look ", "key down Forward\n", "key up Fire\n",
                             "expect pref coins ", "expect pref Unlock_Level 2\n", "expect kit alive 0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    const std::string passed = replay(text, "session.scn");
    EXPECT_NE(passed.find("1 passed, 0 failed"), std::string::npos) << passed << text;

    // The burst of fire held for a walk back: the replay's end differs.
    std::string changed = text;
    const std::size_t fire = changed.find("key down Fire\n");
    ASSERT_NE(fire, std::string::npos);
    changed.replace(fire, std::string("key down Fire").size(), "key down Back");
    const std::string failed = replay(changed, "changed.scn");
    EXPECT_NE(failed.find("0 passed, 1 failed"), std::string::npos) << failed;
    // The failure names the file, the line and that line's command: the
    // first whose outcome differs (the card the lost fight never offers).
    const std::size_t at = failed.find("changed.scn:");
    ASSERT_NE(at, std::string::npos) << failed;
    const int number = std::atoi(failed.c_str() + at + std::string("changed.scn:").size());
    std::istringstream lines(changed);
    std::string command;
    for (int k = 0; k < number; ++k) std::getline(lines, command);
    const auto changed_line = 1 + std::count(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(fire), '\n');
    EXPECT_GT(number, changed_line) << "the replay ran up to the change and on past it";
    EXPECT_NE(failed.find(": fail: " + command + ": expected "), std::string::npos) << failed;
}

// The Settings panel's Record button, where a front end takes recordings
// (the browser downloads them): turned on, the game launches afresh and the
// recording starts there; turned off, the scenario goes to the sink without
// the click that stopped it, and replays to the same end.
TEST_F(WindowRecording, TheRecordButtonRecordsFromAFreshLaunchUntilItIsTurnedOff) {
    frames(17 * 60);
    std::vector<std::string> recorded;
    commando::WindowLoop loop(session->game(), window, 1.0 / session->fps());
    loop.record_to([&recorded](const std::string& text) { recorded.push_back(text); });
    ASSERT_TRUE(loop.turn());
    click("SettingsBtn");
    click("Record");
    ASSERT_TRUE(loop.turn());
    // A fresh launch: the turn runs at most the quarter second of frames it
    // may catch up (a slow machine's clicks take real time), not the 17 s before.
    EXPECT_LE(session->world().frame_count(), 15u) << "a fresh launch";
    auto* settings = session->world().service<services::PlayerSettingsService>();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->recording);
    frames(17 * 60);
    click("SettingsBtn");
    click("FrameRateCounter");
    click("Record");
    ASSERT_TRUE(loop.turn());
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_FALSE(settings->recording);
    EXPECT_NE(recorded[0].find("click @SettingsBtn\nframes 2\nclick @FrameRateCounter\nframes 3\n# The state"),
              std::string::npos)
        << recorded[0];
    EXPECT_EQ(recorded[0].find("click @Record"), std::string::npos) << recorded[0];
    const std::string passed = replay(recorded[0], "button.scn");
    EXPECT_NE(passed.find("1 passed, 0 failed"), std::string::npos) << passed << recorded[0];
}

}  // namespace
