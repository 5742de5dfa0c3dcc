#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/vocab/kit_shortcuts.h"
#include "gameplay/LevelHandler.h"
#include "gameplay/UI_Custom.h"
#include "menu/Main_Menu.h"
#include "platform/combat/combat_kit.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/services/load_screen.h"
#include "platform/services/sound.h"
#include "scenes/launch.h"

namespace commando::testing {

// A fresh launch with the gameplay scene loaded on demand, driven frame by
// frame at 60 frames a second.
class GameplayTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        world_ = launch(device_, {});
        log_ = std::make_unique<engine::MemoryLogSink>(world_->log());
    }
    void TearDown() override {
        log_.reset();
        world_.reset();
    }

    engine::World& world() { return *world_; }
    engine::MemoryLogSink& log() { return *log_; }

    void set_prefs(std::initializer_list<std::pair<std::string_view, int>> values) {
        for (const auto& [key, value] : values) world_->store().set_int(key, value);
    }
    int pref(std::string_view key, int fallback = 0) { return world_->store().get_int(key, fallback); }
    // What the last flush made durable; -1 when the key was never flushed.
    int durable(std::string_view key) {
        const engine::PrefValue* v = world_->store().find_durable(key);
        const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
        return i ? *i : -1;
    }

    // Loads "GamePlay" for a mission level and runs its first frame.
    void play_level(int level) {
        Main_Menu::survivalMode = 0;
        world_->store().set_int("Selected_Level", level);
        load_gameplay();
    }
    void play_survival() {
        Main_Menu::survivalMode = 1;
        load_gameplay();
    }
    void load_gameplay() {
        world_->load_scene_now("GamePlay");
        frames(1);
    }

    void frames(int n) {
        for (int k = 0; k < n; ++k) world_->step(kFrame);
    }
    // Runs whole frames covering s seconds of real time.
    void run_seconds(double s) { frames(static_cast<int>(std::lround(s / kFrame))); }

    UI_Custom& ui() { return *UI_Custom::_instance.get(); }
    LevelHandler& handler() { return *LevelHandler::_instance.get(); }
    combat::CombatKit& kit() { return *world_->service<combat::CombatKit>(); }
    combat::FirstPersonPlayer& player() { return *kit().player(*world_); }
    services::SoundService& sound() { return *world_->service<services::SoundService>(); }
    services::LoadScreenService& loader() { return *world_->service<services::LoadScreenService>(); }

    // n lethal hits, one at a time, each followed by a frame.
    void kill(int n) {
        for (int k = 0; k < n; ++k) {
            ASSERT_TRUE(commando::driver::kill_one_enemy(*world_)) << "no living enemy for hit " << k + 1;
            frames(1);
        }
    }
    // Walks into the nearest volume with that tag and runs frames until a
    // physics step has delivered the entry.
    void enter(std::string_view tag) {
        ASSERT_TRUE(commando::driver::enter_nearest_trigger(*world_, tag)) << "no volume tagged " << tag;
        const auto steps = world_->physics_steps();
        while (world_->physics_steps() == steps) frames(1);
    }

    int living_enemies() {
        int n = 0;
        for (auto* e : world_->find_components<combat::Enemy>())
            if (!e->dead() && e->is_active_and_enabled()) ++n;
        return n;
    }

    static bool shown(const engine::ObjectRef& o) { return o && o->active_self(); }
    static int shown_count(const std::vector<engine::ObjectRef>& list) {
        int n = 0;
        for (const auto& o : list) n += shown(o);
        return n;
    }
    static std::string text_of(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }

private:
    Device device_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::MemoryLogSink> log_;
};

}  // namespace commando::testing
