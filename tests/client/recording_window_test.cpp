// A session played in the window by the hands' events (SDL's own, pushed as
// a player's mouse and keyboard make them), recorded, and replayed headless
// by the driver to the same end; the recording with one event changed fails
// at the expectation that no longer holds.
// Needs a display (skips without one, or fails where one is expected).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "driver/run/modes.h"
#include "driver/run/recording.h"
#include "driver/vocab/extensions.h"
#include "platform/client/canvas_frame.h"
#include "platform/client/game_window.h"
#include "platform/engine/widgets.h"
#include "tests/client/display_expected.h"

namespace {

using namespace commando::driver;

class RecordingWindowFixture : public testing::Test {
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
        // As the window plays: the enemies fight back, the store decides by
        // itself (the ads stay away, so that no card covers the menu's buttons).
        config.launch.live_combat = true;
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

TEST_F(RecordingWindowFixture, APlayedSessionReplaysHeadlessToTheSameEndAndOneChangedEventFailsAtItsLine) {
    auto recording = std::make_unique<Recording>(*session);
    frames(17 * 60);  // the menu's loading picture, then its buttons
    click("M_Btn");
    frames(30);
    click("Mode1");
    click("Level1");
    frames(3 * 60);
    ASSERT_EQ(session->world().active_scene(), "GamePlay");
    click("ObjectiveOkButton");
    // In the level: walk, strafe, fire a burst from the on-screen button, heal.
    push_key(SDL_SCANCODE_W, true);
    frames(50);
    push_key(SDL_SCANCODE_D, true);
    frames(20);
    push_key(SDL_SCANCODE_W, false);
    push_key(SDL_SCANCODE_D, false);
    frames(5);
    push_key(SDL_SCANCODE_SPACE, true);
    frames(40);
    push_key(SDL_SCANCODE_SPACE, false);
    push_key(SDL_SCANCODE_R, true);
    push_key(SDL_SCANCODE_R, false);
    frames(200);
    click("PauseButton");
    frames(10);
    const std::string text = recording->text();
    recording.reset();

    for (const char* line : {"launch seed 7 ", "click @M_Btn\n", "key down Forward\n", "key up Fire\n",
                             "click @PauseButton\n", "expect scene GamePlay\n", "expect kit ammo "})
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
    // The failure names the file, the line and that line's expectation.
    const std::size_t at = failed.find("changed.scn:");
    ASSERT_NE(at, std::string::npos) << failed;
    const int number = std::atoi(failed.c_str() + at + std::string("changed.scn:").size());
    std::istringstream lines(changed);
    std::string expectation;
    for (int k = 0; k < number; ++k) std::getline(lines, expectation);
    EXPECT_TRUE(expectation.starts_with("expect kit ")) << expectation;
    EXPECT_NE(failed.find(": fail: " + expectation + ": expected "), std::string::npos) << failed;
}

}  // namespace
