// The game in a real window (under Xvfb in the test command): the menu
// clicked through to level 1 by mouse events in SDL's queue, and the
// rendered pixels checked, with no GL error reported. Skips when there is no
// display, or fails where one is expected.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/client/app_icon.h"
#include "platform/client/canvas_style.h"
#include "platform/client/game_window.h"
#include "platform/client/gl_debug.h"
#include "platform/client/world_renderer.h"
#include "platform/engine/widgets.h"
#include "scenes/launch.h"
#include "tests/app/shell_run.h"
#include "tests/client/display_expected.h"

// Last: it brings in Xlib's macros.
#include <SDL2/SDL_syswm.h>

namespace {

class WindowFixture : public testing::Test {
protected:
    commando::Device device;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<client::GameWindow> window;
    std::filesystem::path picture =
        std::filesystem::temp_directory_path() / ("commando_window_" + std::to_string(::getpid()) + ".png");

    void SetUp() override {
        if (!std::getenv("DISPLAY")) {
            SKIP_OR_FAIL_WITHOUT_DISPLAY("no display (DISPLAY is unset): the window tests need X or Xvfb");
        }
        window = std::make_unique<client::GameWindow>();
        std::string why;
        client::WindowOptions options;
        options.gl_debug = true;
        if (!window->open(options, &why)) { SKIP_OR_FAIL_WITHOUT_DISPLAY("no window: " << why); }
        world = commando::launch(device, {});
    }
    void TearDown() override {
        std::filesystem::remove(picture);
        EXPECT_EQ(client::gl::error_count(), gl_errors_before) << "GL reported: " << client::gl::last_error();
    }
    std::uint64_t gl_errors_before = client::gl::error_count();

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            window->poll(*world);
            window->before_step(*world, 1.0 / 60);
            world->step(1.0 / 60);
            window->after_step(*world);
        }
    }
    engine::Rect rect(const char* name) {
        engine::GameObject* o = world->find(name);
        EXPECT_NE(o, nullptr) << name << " is not shown";
        return o ? o->get_component<engine::RectTransform>()->rect : engine::Rect{};
    }
    // A left click at the centre of a shown object, through SDL's own queue.
    void click(const char* name) {
        const engine::Rect r = rect(name);
        window->draw(*world);  // the hit regions are those of the frame on screen
        const int x = static_cast<int>(r.x + r.w / 2), y = static_cast<int>(r.y + r.h / 2);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        e = {};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.type = SDL_MOUSEBUTTONDOWN;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        frames(1);
    }
    void await_scene(const char* name) {
        for (int i = 0; i < 600 && !(world->active_scene() == name && world->frames_in_scene() > 0 &&
                                     !world->scene_change_pending());
             ++i)
            frames(1);
        ASSERT_EQ(world->active_scene(), name);
    }

    // From the main menu, by mouse clicks, into level 1 with its briefing closed.
    void play_level_one() {
        click("Multi_Btn");
        EXPECT_NE(world->find("weapon_panal"), nullptr);
        click("selectBtn");
        click("M_Btn");
        frames(30);
        // With no interstitial ready the menu shows its cross-promotion over the list.
        if (world->find("CrossAd")) click("CrossAd_Exit");
        click("Mode1");
        frames(30);
        click("Level1");
        await_scene("GamePlay");
        frames(70);
        click("ObjectiveOkButton");
        EXPECT_NE(world->find("GP_Buttons"), nullptr);
        frames(120);  // the level's fade-in clears
    }

    // The window's picture now.
    struct Picture {
        SDL_Surface* surface = nullptr;
        ~Picture() { SDL_FreeSurface(surface); }
        SDL_Color at(int x, int y) const {
            const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
            return {p[0], p[1], p[2], p[3]};
        }
        // Pixels in the rectangle that are nearly white (drawn text).
        int white_in(engine::Rect r) const {
            int n = 0;
            for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
                for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
                    const SDL_Color c = at(x, y);
                    n += c.r > 200 && c.g > 200 && c.b > 200;
                }
            return n;
        }
    };
    std::unique_ptr<Picture> shot() {
        std::string why;
        EXPECT_TRUE(window->screenshot(*world, picture.string(), &why)) << why;
        auto p = std::make_unique<Picture>();
        SDL_Surface* loaded = IMG_Load(picture.c_str());
        if (loaded) p->surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        EXPECT_NE(p->surface, nullptr);
        return p;
    }
};

TEST_F(WindowFixture, ClickedThroughTheMenuToLevelOneByMouseEvents) {
    frames(17 * 60);  // the loading picture and the button reveal
    {
        // A button's face has its colour and its caption is drawn on it.
        const auto p = shot();
        ASSERT_TRUE(p->surface);
        const engine::Rect settings = rect("SettingsBtn");
        const SDL_Color face = p->at(static_cast<int>(settings.x + 10), static_cast<int>(settings.y + settings.h * 0.8));
        const engine::Color want = client::style::button_color(client::style::ButtonLook::Normal);
        EXPECT_NEAR(face.r, want.r * 255, 3);
        EXPECT_NEAR(face.g, want.g * 255, 3);
        EXPECT_NEAR(face.b, want.b * 255, 3);
        EXPECT_GT(p->white_in(settings), 100) << "the caption \"Settings\" is not drawn";
    }
    play_level_one();

    const auto p = shot();
    ASSERT_TRUE(p->surface);
    // The HUD counters are drawn.
    EXPECT_GT(p->white_in(rect("EnemiesLeft")), 50);
    EXPECT_GT(p->white_in(rect("AmmoCounter")), 50);

}

TEST_F(WindowFixture, TheThreeDViewIsNeitherEmptyNorUniform) {
    frames(17 * 60);
    play_level_one();
    client::WorldRenderer probe;
    ASSERT_TRUE(probe.has_world(*world)) << "level 1 is in play, yet no 3D view is drawn";
    const auto p = shot();
    ASSERT_TRUE(p->surface);
    // The 3D view, between the HUD and the gameplay buttons: neither empty nor uniform.
    int changes = 0;
    const SDL_Color first = p->at(200, 300);
    for (int y = 200; y < 520; y += 8)
        for (int x = 200; x < 1000; x += 8) {
            const SDL_Color c = p->at(x, y);
            changes += std::abs(c.r - first.r) + std::abs(c.g - first.g) + std::abs(c.b - first.b) > 24;
        }
    EXPECT_GT(changes, 200);
}

// The window manager shows the installed icon's picture: _NET_WM_ICON holds
// it, pixel for pixel, as xprop reads it back (width, height, then ARGB).
TEST_F(WindowFixture, TheWindowCarriesTheProgramsIcon) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(SDL_GL_GetCurrentWindow(), &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    const auto xprop = commando::testing::run_shell("xprop -notype -f _NET_WM_ICON 32c -id " +
                                                    std::to_string(info.info.x11.window) + " _NET_WM_ICON 2>&1");
    ASSERT_EQ(xprop.status, 0) << xprop.out;
    std::istringstream in(xprop.out.substr(xprop.out.find('=') + 1));
    std::vector<std::uint32_t> got;
    for (std::uint32_t v; in >> v; in.ignore(1, ',')) got.push_back(v);

    constexpr int kSize = 64;
    const std::vector<std::uint8_t> rgba = client::draw_app_icon(kSize);
    std::vector<std::uint32_t> want = {kSize, kSize};
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        want.push_back(std::uint32_t{rgba[i + 3]} << 24 | std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 |
                       rgba[i + 2]);
    EXPECT_EQ(got, want) << xprop.out.substr(0, 200);
}

}  // namespace
