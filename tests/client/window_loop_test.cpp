// The window's loop: focus loss pauses a level through its pause button and
// saves, as a phone app sent to the background; a stop ends the loop; a
// press is held from when it happened, not from the start of the frames a
// slow turn catches up.
// Needs a display (skips without one, or fails where one is expected).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <thread>

#include "app/window_modes.h"
#include "driver/lang/script.h"
#include "driver/lang/statement.h"
#include "driver/vocab/extensions.h"
#include "platform/client/canvas_frame.h"
#include "platform/client/gl_debug.h"
#include "platform/combat/combat_kit.h"
#include "platform/engine/widgets.h"
#include "tests/client/display_expected.h"

namespace {

using namespace commando::driver;
using commando::WindowLoop;

// Members are destroyed in reverse order, so extensions, which the session's config points to,
// must stay declared before session.
class WindowLoopFixture : public testing::Test {
protected:
    DriverExtensions extensions;
    std::unique_ptr<Session> session;
    client::GameWindow window;

    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            SKIP_OR_FAIL_WITHOUT_DISPLAY("no display (DISPLAY is unset): the window tests need X or Xvfb");
        }
        client::WindowOptions hidden;
        hidden.visible = false;
        hidden.gl_debug = true;
        std::string why;
        if (!window.open(hidden, &why)) { SKIP_OR_FAIL_WITHOUT_DISPLAY("no window: " << why); }
        // The extensions are filled in before the session that is given them is created.
        register_game_extensions(extensions);
        SessionConfig config;
        config.extensions = &extensions;
        session = std::make_unique<Session>(config);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the window still exists when the count is
        // compared.
        EXPECT_EQ(client::gl::error_count(), gl_errors_before) << "GL reported: " << client::gl::last_error();
    }
    // Taken as the fixture is constructed, before SetUp opens the window, so errors raised while
    // opening it count too.
    std::uint64_t gl_errors_before = client::gl::error_count();
    // Parses one script line in the session's own context and runs it. A failed ASSERT here
    // returns from this helper only: the test is marked failed, but its body goes on to the next
    // line.
    void run(const std::string& line) {
        const Outcome outcome = execute(*session, read_command(line, session->config().compile_context())->statement);
        ASSERT_TRUE(outcome.is_ok()) << line << ": " << outcome.message << outcome.got;
    }
};

TEST_F(WindowLoopFixture, LosingFocusPausesTheLevelAndSavesAndAStopEndsTheLoop) {
    for (const char* line : {"frames 1", "call Main_Menu.playLevel 1", "await scene GamePlay", "wait 1.1",
                             "click @ObjectiveOkButton"})
        run(line);
    engine::World& world = session->world();
    ASSERT_EQ(world.time_scale(), 1.0);
    const std::uint64_t flushes = world.store().flush_count();
    WindowLoop loop(session->game(), window, 1.0 / session->fps());
    ASSERT_TRUE(loop.turn());

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    ASSERT_TRUE(loop.turn());
    EXPECT_EQ(world.time_scale(), engine::World::kPauseTimeScale);
    ASSERT_NE(world.find("PauseDailoug"), nullptr);
    EXPECT_GT(world.store().flush_count(), flushes);

    EXPECT_FALSE(loop.turn(true));  // SIGINT or SIGTERM: the loop ends, and the caller saves
}

// A quick tap on Fire that lands late in a slow turn (a page busy drawing,
// a stalled window) and lifts early in the next: the frames caught up
// before the press see no finger, so the tap pulls the trigger once,
// rather than holding it through a turn's frames and firing on.
TEST_F(WindowLoopFixture, AQuickTapLateInASlowTurnFiresOneRound) {
    for (const char* line : {"frames 1", "call Main_Menu.playLevel 1", "await scene GamePlay", "wait 1.1",
                             "click @ObjectiveOkButton", "wait 0.5"})
        run(line);
    engine::World& world = session->world();
    engine::GameObject* fire = world.find("FireButton");
    ASSERT_NE(fire, nullptr);
    const engine::Rect at = window.to_window(fire->get_component<engine::RectTransform>()->rect);
    const auto& player = *world.find("Player")->get_component<combat::FirstPersonPlayer>();
    WindowLoop loop(session->game(), window, 1.0 / session->fps());
    ASSERT_TRUE(loop.turn());  // drawn: the button's place on screen is known
    const std::uint64_t shots = player.shots_fired();

    const auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x + at.w / 2);
    e.button.y = static_cast<int>(at.y + at.h / 2);
    pause(200);  // the turn's frames owed: more than the rifle's shot interval
    e.type = SDL_MOUSEBUTTONDOWN;
    SDL_PushEvent(&e);
    pause(20);
    ASSERT_TRUE(loop.turn());
    // Counted at once: how long the lift takes to follow depends on how slow
    // this machine draws, and a finger held that long fires on by right.
    EXPECT_EQ(player.shots_fired() - shots, 1u);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    ASSERT_TRUE(loop.turn());
    const std::uint64_t lifted = player.shots_fired();
    for (int k = 0; k < 30; ++k) ASSERT_TRUE(loop.turn());
    EXPECT_EQ(player.shots_fired(), lifted) << "the trigger is let go with the finger";
}

TEST_F(WindowLoopFixture, F12SavesTheWindowsPictureIntoThePlayersPicturesFolder) {
    const std::filesystem::path pictures =
        std::filesystem::temp_directory_path() / ("commando-f12-" + std::to_string(::getpid()));
    const char* before = std::getenv("XDG_PICTURES_DIR");
    const std::string kept = before ? before : "";
    ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    WindowLoop loop(session->game(), window, 1.0 / session->fps());
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_F12;
    SDL_PushEvent(&e);
    ASSERT_TRUE(loop.turn());
    if (before) ::setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else ::unsetenv("XDG_PICTURES_DIR");
    std::vector<std::filesystem::path> saved;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(pictures / "commando", ec)) saved.push_back(entry.path());
    std::filesystem::remove_all(pictures, ec);
    ASSERT_EQ(saved.size(), 1u) << "one picture in " << (pictures / "commando");
    EXPECT_EQ(saved[0].extension(), ".png");
}

TEST_F(WindowLoopFixture, ARefusedSaveIsShownUntilASaveSucceeds) {
    run("frames 1");
    WindowLoop loop(session->game(), window, 1.0 / session->fps());
    session->device().memory_prefs->refuse_commits = true;  // a full disk
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    ASSERT_TRUE(loop.turn());
    EXPECT_FALSE(window.save_error().empty());
    client::FrameOptions options;
    options.save_error = window.save_error();
    const client::CanvasFrame frame = client::describe_canvas(session->world(), options);
    EXPECT_TRUE(std::any_of(frame.items.begin(), frame.items.end(), [](const client::DrawItem& i) {
        return i.text.starts_with("Your progress could not be saved: ");
    }));

    session->device().memory_prefs->refuse_commits = false;
    SDL_PushEvent(&e);
    ASSERT_TRUE(loop.turn());
    EXPECT_EQ(window.save_error(), "");
}

}  // namespace
