#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "menu/Main_Menu.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/services/load_screen.h"
#include "platform/services/sound.h"
#include "scenes/launch.h"

namespace menu_test {

// A fresh launch on the in-memory store, the menu scene loaded and no frame
// run yet: a test sets prefs and cross-scene flags first, then runs frames.
class MenuFixture {
public:
    static constexpr double kFrame = 1.0 / 60;

    commando::Device device;
    std::unique_ptr<engine::World> world = commando::launch(device, {});
    engine::MemoryLogSink log{world->log()};

    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world->step(kFrame);
    }
    void run_seconds(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

    // Runs frames until `scene` is active, no change is pending and its first
    // frame has run; returns the real seconds it took, or -1 after `limit`.
    double await_scene(std::string_view scene, double limit = 10);

    commando::Main_Menu& menu();

    // An object as the driver writes paths: a menu field ("buyBtn",
    // "levels[6]", "levels[6]/0" for child 0) or "@Name", the first active
    // object of that name. nullptr when not found.
    engine::GameObject* object(std::string_view path);
    // Shown in the hierarchy; revealed() is its own flag (a button may be
    // revealed behind a hidden panel).
    bool shown(std::string_view path) { return object(path) && object(path)->active_in_hierarchy(); }
    bool revealed(std::string_view path) { return object(path) && object(path)->active_self(); }
    bool clickable(std::string_view path);
    std::string text(std::string_view path);
    // Presses the button as a player would; a hidden or not clickable button
    // is a test failure and calls nothing.
    void click(std::string_view path);

    int pref(std::string_view key, int fallback = 0) { return world->store().get_int(key, fallback); }
    void set_pref(std::string_view key, int value) { world->store().set_int(key, value); }

    int button_sounds() { return world->service<services::SoundService>()->plays("Button"); }
    services::LoadScreenService& loader() { return *world->service<services::LoadScreenService>(); }
    void press_back_key() { world->input().press_key("Escape"); }
};

// The same launch as a GoogleTest fixture.
class MenuTest : public ::testing::Test, public MenuFixture {};

}  // namespace menu_test
