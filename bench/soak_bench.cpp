// A short soak: survival played by the built-in player for one game hour in
// this process, as fast as frames run, restarting at every death through
// the level-failed screen's buttons (restart, and home then the menu's
// survival button, in turn). scripts/soak.sh runs the long one through
// `commando drive`.
//
// Reports how many game frames run per wall second, how much the resident
// memory and the live objects grew from game minute 10 (when the first
// lives have warmed every pool) to the end, and the error lines logged.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/combat/combat_kit.h"
#include "platform/engine/world.h"
#include "scenes/launch.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kGameHour = 3600;
constexpr double kWarmUp = 600;
// Game seconds a step of the menus or the result screen may take at most.
constexpr double kPatience = 60;

// Resident memory of this process in KiB.
double rss_kib() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024;
}

class SurvivalSoak {
public:
    SurvivalSoak() : world_(commando::launch(device_, {})) {
        sink_ = world_->log().add_sink([this](const engine::LogLine& line) {
            if (line.level == engine::LogLevel::Error) ++errors_;
            else if (line.text == "In enemy killed function") ++kills_;
        });
        play_survival();
    }
    ~SurvivalSoak() { world_->log().remove_sink(sink_); }

    // Plays on until the game clock reaches `game_seconds`.
    void play_until(double game_seconds) {
        while (world_->game_time() < game_seconds) {
            step();
            if (combat::FirstPersonPlayer* p = kit().player(*world_); p && p->dead()) play_again();
        }
    }

    engine::World& world() { return *world_; }
    std::uint64_t frames() const { return frames_; }
    int deaths() const { return deaths_; }
    int kills() const { return kills_; }
    int errors() const { return errors_; }

private:
    void step() {
        world_->step(kFrame);
        ++frames_;
    }

    combat::CombatKit& kit() { return *world_->service<combat::CombatKit>(); }

    // Runs frames until `done` holds; a step that never comes is a broken soak.
    template <class Done>
    void until(std::string_view what, Done done) {
        for (double waited = 0; !done(); waited += kFrame) {
            if (waited > kPatience) throw std::runtime_error("soak: never " + std::string(what));
            step();
        }
    }

    void click(std::string_view button) {
        until(std::string(button) + " clicked", [&] {
            const engine::GameObject* o = world_->find(button);
            const auto* b = o ? o->get_component<engine::Button>() : nullptr;
            return b && b->click();
        });
    }

    void await_scene(std::string_view scene) {
        until(std::string(scene) + " started", [&] {
            return !world_->scene_change_pending() && world_->active_scene() == scene && world_->frames_in_scene() >= 1;
        });
    }

    void play_survival() {
        click("T_Btn");
        click("selectBtn");
        await_scene("GamePlay");
        until("autoplay on", [&] { return kit().set_autoplay(*world_, true); });
    }

    void play_again() {
        ++deaths_;
        if (deaths_ % 2) {
            click("LFrestartBtn");
            await_scene("GamePlay");
            until("autoplay on", [&] { return kit().set_autoplay(*world_, true); });
        } else {
            click("LFhomeBtn");
            await_scene("Main_Menu");
            play_survival();
        }
    }

    commando::Device device_;
    std::unique_ptr<engine::World> world_;
    int sink_ = 0;
    std::uint64_t frames_ = 0;
    int deaths_ = 0;
    int kills_ = 0;
    int errors_ = 0;
};

void BM_SoakSurvivalOneGameHour(benchmark::State& state) {
    for (auto _ : state) {
        SurvivalSoak soak;
        soak.play_until(kWarmUp);
        const double rss_warm = rss_kib();
        const auto objects_warm = static_cast<double>(soak.world().objects().size());
        const std::uint64_t frames_warm = soak.frames();
        const auto started = std::chrono::steady_clock::now();
        soak.play_until(kGameHour);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started;

        state.counters["game_fps"] = static_cast<double>(soak.frames() - frames_warm) / wall.count();
        state.counters["rss_KiB"] = rss_kib();
        state.counters["rss_growth_KiB"] = rss_kib() - rss_warm;
        state.counters["objects_growth"] = static_cast<double>(soak.world().objects().size()) - objects_warm;
        state.counters["kills"] = soak.kills();
        state.counters["deaths"] = soak.deaths();
        state.counters["error_lines"] = soak.errors();
    }
}
BENCHMARK(BM_SoakSurvivalOneGameHour)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
