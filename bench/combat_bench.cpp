// The cost of one frame of a live fight: the busiest mission level with
// every enemy of its active pack fighting the player, and the survival
// arena with 25 to 400 enemies hunting. The player stands and is kept alive, so
// the fight goes on for as long as the benchmark runs. Beside it, what a
// drawn frame of the busiest fight adds: its HUD and its sound cues.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/client/audio_cues.h"
#include "platform/client/canvas_hud.h"
#include "platform/combat/battlefield.h"
#include "platform/combat/combat_kit.h"
#include "platform/combat/level_geometry.h"
#include "platform/combat/level_map.h"
#include "platform/combat/nav_grid.h"
#include "platform/engine/world.h"

namespace {

constexpr double kFrame = 1.0 / 60;

std::shared_ptr<const combat::LevelMap> load(const char* file, const combat::MapExpectations& expect) {
    return std::make_shared<const combat::LevelMap>(combat::load_level_map(combat::levels_directory() / file, expect));
}

// A launch with the kit in live combat, the player at the map's spawn and
// the enemies that `place` puts on the level root.
template <class Place>
std::unique_ptr<engine::World> fight(std::shared_ptr<const combat::LevelMap> map, const std::string& root_name,
                                     Place place) {
    auto world = std::make_unique<engine::World>();
    world->add_service(std::make_shared<combat::CombatKit>(combat::CombatStart::AtOnce));
    world->register_scene("Fight", [map, root_name, place](engine::World& w) {
        combat::build_player(w).position = map->player_spawn;
        engine::GameObject& root = w.create_object(root_name);
        root.add_component<combat::LevelGeometry>().map = map;
        place(w, root, *map);
    });
    world->load_scene_now("Fight");
    return world;
}

combat::FirstPersonPlayer& player_of(engine::World& w) { return *w.service<combat::CombatKit>()->player(w); }

// Runs until every enemy is fighting (or a long while has passed).
void until_all_fight(engine::World& w) {
    auto& kit = *w.service<combat::CombatKit>();
    for (int i = 0; i < 60 * 60; ++i) {
        w.step(kFrame);
        player_of(w).set_hit_points(combat::FirstPersonPlayer::kMaxHitPoints);
        bool all = true;
        for (const combat::Enemy* e : kit.active_enemies()) all &= e->state() == combat::Enemy::State::Fighting;
        if (all) return;
    }
}

void run_frames(benchmark::State& state, engine::World& w) {
    combat::FirstPersonPlayer& p = player_of(w);
    for (auto _ : state) {
        w.step(kFrame);
        p.set_hit_points(combat::FirstPersonPlayer::kMaxHitPoints);
    }
    auto& kit = *w.service<combat::CombatKit>();
    int fighting = 0;
    std::uint64_t shots = 0;
    for (const combat::Enemy* e : kit.active_enemies()) {
        fighting += e->state() == combat::Enemy::State::Fighting;
        shots += e->shots_fired();
    }
    state.counters["enemies"] = static_cast<double>(kit.living_enemies());
    state.counters["fighting"] = fighting;
    // Shots per game second: the enemies are really at it.
    state.counters["shots_per_s"] = static_cast<double>(shots) / w.game_time();
}

// The fortress: the most boxes, five packs; pack 0 is the active one,
// every one of its enemies fighting.
std::unique_ptr<engine::World> busiest_mission_fighting() {
    const auto map = load("level14.tmj", {5, "", 0});
    auto world = fight(map, "Level14", [](engine::World& w, engine::GameObject& root, const combat::LevelMap& m) {
        for (std::size_t e = 0; e < m.packs[0].size(); ++e)
            combat::build_enemy(w, "Enemy" + std::to_string(e), &root).position = m.packs[0][e];
    });
    // A shot is heard by the whole pack.
    player_of(*world).pull_trigger(1);
    until_all_fight(*world);
    return world;
}

void BM_CombatFrameBusiestMission(benchmark::State& state) {
    auto world = busiest_mission_fighting();
    run_frames(state, *world);
}
BENCHMARK(BM_CombatFrameBusiestMission)->Unit(benchmark::kMicrosecond);

// What a drawn frame adds on top in the same fight: the HUD's description
// (radar, markers) and the frame's sound cues, read from the kit.
void BM_HudAndCuesBusiestMission(benchmark::State& state) {
    auto world = busiest_mission_fighting();
    client::AudioCues cues;
    client::FrameSound sound;
    client::CanvasFrame canvas;
    std::size_t items = 0;
    for (auto _ : state) {
        canvas.items.clear();
        client::describe_hud(client::read_hud(*world), canvas);
        cues.listen(*world, sound);
        items = canvas.items.size();
        benchmark::DoNotOptimize(canvas.items.data());
    }
    state.counters["hud_items"] = static_cast<double>(items);
}
BENCHMARK(BM_HudAndCuesBusiestMission)->Unit(benchmark::kMicrosecond);

// The opening of the fight, where the thinking is: 10 s from the first shot
// on (alerts, firing positions searched, paths found, walking, bursts),
// reported per frame.
void BM_CombatFrameMissionOpening(benchmark::State& state) {
    const auto map = load("level14.tmj", {5, "", 0});
    constexpr int kFrames = 600;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = fight(map, "Level14", [](engine::World& w, engine::GameObject& root, const combat::LevelMap& m) {
            for (std::size_t e = 0; e < m.packs[0].size(); ++e)
                combat::build_enemy(w, "Enemy" + std::to_string(e), &root).position = m.packs[0][e];
        });
        player_of(*world).pull_trigger(1);
        state.ResumeTiming();
        for (int i = 0; i < kFrames; ++i) {
            world->step(kFrame);
            player_of(*world).set_hit_points(combat::FirstPersonPlayer::kMaxHitPoints);
        }
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["per_frame"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CombatFrameMissionOpening)->Unit(benchmark::kMillisecond);

// The survival arena with `state.range(0)` enemies hunting the player,
// after 10 s of the fight: the cost of the enemies' thinking as their
// number grows (linear is flat per enemy).
void BM_CombatFrameSurvivalHunting(benchmark::State& state) {
    const auto map = load("survival.tmj", {0, "", 3});
    const auto count = static_cast<int>(state.range(0));
    auto world = fight(map, "SurvivalLevel", [count](engine::World& w, engine::GameObject& root, const combat::LevelMap& m) {
        for (int e = 0; e < count; ++e) {
            const engine::Vec3 at = m.enemy_spawns[static_cast<std::size_t>(e) % m.enemy_spawns.size()];
            engine::GameObject& enemy = combat::build_hunting_enemy(w, "Enemy" + std::to_string(e));
            enemy.set_parent(&root);
            enemy.position = {at.x + (e / 3 % 10) * 0.9, at.y, at.z + (e / 30) * 0.9};
        }
    });
    for (int i = 0; i < 60 * 10; ++i) {
        world->step(kFrame);
        player_of(*world).set_hit_points(combat::FirstPersonPlayer::kMaxHitPoints);
    }
    run_frames(state, *world);
    state.counters["per_enemy_ns"] = benchmark::Counter(
        1e-9 * count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CombatFrameSurvivalHunting)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// The ways 400 hunters close in on the player in the survival arena, side by
// side: each searching its own path (arg 0), or all reading the one distance
// field spread from the player's cell (arg 1). The player steps to a new
// cell every 25 paths, so the shared field is rebuilt as often as a moving
// player makes it.
void BM_HuntersWaysToThePlayer(benchmark::State& state) {
    const auto map = load("survival.tmj", {0, "", 3});
    const combat::NavGrid grid(*map, combat::kBodyRadius);
    const bool shared = state.range(0) != 0;
    constexpr int kHunters = 400, kPathsPerPlayerCell = 25;
    std::vector<engine::Vec3> hunters;
    for (int e = 0; e < kHunters; ++e) {
        const engine::Vec3 at = map->enemy_spawns[static_cast<std::size_t>(e) % map->enemy_spawns.size()];
        hunters.push_back({at.x + (e / 3 % 10) * 0.9, 0, at.z + (e / 30) * 0.9});
    }
    std::size_t waypoints = 0;
    for (auto _ : state) {
        for (int e = 0; e < kHunters; ++e) {
            const double shift = (e / kPathsPerPlayerCell) % 4 * map->cell_size;
            const engine::Vec3 player{map->player_spawn.x + shift, 0, map->player_spawn.z};
            const auto way = shared ? grid.path_toward_shared_goal(hunters[static_cast<std::size_t>(e)], player)
                                    : grid.path(hunters[static_cast<std::size_t>(e)], player);
            waypoints += way.size();
        }
    }
    state.counters["waypoints_per_path"] =
        static_cast<double>(waypoints) / (static_cast<double>(state.iterations()) * kHunters);
    state.counters["per_path_ns"] = benchmark::Counter(
        1e-9 * kHunters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HuntersWaysToThePlayer)->ArgName("shared")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
