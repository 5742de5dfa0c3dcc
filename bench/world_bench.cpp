// The 3D view's frame time at 1280x720 on the busiest level of each look: reading the fight
// into a description, drawing it and waiting for the GPU (glFinish), as a
// player's frame does before the canvas goes on top. Needs a display:
//   Xvfb :97 -screen 0 1280x720x24 &
//   DISPLAY=:97 LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 build/bench/commando_bench --benchmark_filter=World
// WORLD_BENCH_PPM=FILE writes the last frame as a picture (of each run in
// turn: filter one run to keep its picture).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/resource.h>

#include "platform/client/world_frame.h"
#include "platform/client/world_map_mesh.h"
#include "platform/client/world_renderer.h"
#include "scenes/level_maps.h"
#include "tests/client/gl_window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The shipped mission map of one environment with the most boxes on it.
std::shared_ptr<const combat::LevelMap> busiest_map(int environment) {
    std::shared_ptr<const combat::LevelMap> busiest;
    for (const auto& map : commando::level_maps().missions)
        if (map->environment == environment && (!busiest || map->obstacles.size() > busiest->obstacles.size()))
            busiest = map;
    return busiest;
}

// Every pack of the level up at once, in every pose, two fireballs, a
// grenade in flight, the player firing and hurt now and then, looking
// left and right across the level.
combat::CombatView busy_fight(const combat::LevelMap& map, int frame) {
    combat::CombatView view;
    view.player.present = true;
    view.player.eye = {map.player_spawn.x, 1.7, map.player_spawn.z};
    view.player.yaw = map.player_facing + 0.6 * std::sin(frame * 0.01);
    view.player.pitch = 0.05;
    view.player.hit_points = 100;
    view.player.weapon_slot = 7;
    view.player.recoil = frame % 6 == 0 ? 1 : 0.3;
    view.player.hurt = frame % 120 < 20 ? 0.6 : 0;
    using Pose = combat::ActorView::Pose;
    const Pose poses[] = {Pose::Walk, Pose::Aim, Pose::Fire, Pose::Hit, Pose::Dead};
    int e = 0;
    for (const auto& pack : map.packs)
        for (const engine::Vec3& post : pack) {
            combat::ActorView enemy;
            enemy.feet = post;
            enemy.yaw = map.player_facing + 3.14159;
            enemy.pose = poses[e++ % 5];
            enemy.pose_seconds = frame / 60.0;
            enemy.muzzle_flash = enemy.pose == Pose::Fire && frame % 4 < 2;
            view.enemies.push_back(enemy);
        }
    const engine::Vec3 ahead{map.player_spawn.x + 12 * std::sin(map.player_facing), 0,
                             map.player_spawn.z + 12 * std::cos(map.player_facing)};
    view.grenades.push_back({{ahead.x, 2, ahead.z}});
    view.explosions.push_back({ahead, 4, std::fmod(frame / 60.0, 1.2)});
    view.explosions.push_back({{ahead.x + 6, 0, ahead.z + 6}, 3, std::fmod(frame / 60.0 + 0.5, 1.2)});
    return view;
}

double process_cpu_ms() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void write_ppm(const char* file, const std::vector<std::uint32_t>& pixels) {
    FILE* f = std::fopen(file, "wb");
    if (!f) return;
    std::fprintf(f, "P6 %d %d 255\n", kWidth, kHeight);
    for (int y = kHeight - 1; y >= 0; --y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y * kWidth + x)];
            const unsigned char rgb[3] = {static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 8),
                                          static_cast<unsigned char>(p >> 16)};
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
}

// The second argument says where the view goes: 0 an offscreen colour
// target without depth (drawn in the renderer's own target and copied), 1 the
// window's own framebuffer with a 24-bit depth buffer (drawn there directly,
// as in the game's window).
// The window's back buffer, RGBA, bottom row first.
std::vector<std::uint32_t> window_pixels() {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth * kHeight));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void BM_WorldFrame(benchmark::State& state) {
    const bool into_window = state.range(1) != 0;
    // Asked before the window is made; SDL's video stays up while gl holds it.
    const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (video) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, into_window ? 24 : 16);
    client_test::GlWindow gl(kWidth, kHeight);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!gl.ready()) {
        state.SkipWithError(("no OpenGL here: " + gl.error()).c_str());
        return;
    }
    client::WorldRenderer renderer;
    std::string error;
    if (!renderer.init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    client::WorldState world;
    world.map = busiest_map(static_cast<int>(state.range(0)));
    if (!world.map) {
        state.SkipWithError("no map of that environment");
        return;
    }
    for (const combat::MapSpot& spot : world.map->pickups)
        world.pickups.push_back({spot.name == "HealthPickup" ? client::PickupSpot::Kind::Health : client::PickupSpot::Kind::Grenade,
                                 {static_cast<float>(spot.at.x), static_cast<float>(spot.at.y), static_cast<float>(spot.at.z)}});
    state.SetLabel(world.map->source);
    std::vector<double> ms;
    int frame = 0;
    const double cpu_before = process_cpu_ms();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.combat = busy_fight(*world.map, frame);
        world.seconds = frame / 60.0;
        renderer.draw(world, client::ViewTarget{into_window ? 0u : gl.target(), 0, 0, kWidth, kHeight, into_window});
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++frame;
    }
    // On a shared machine the wall-clock figures wait for other processes;
    // the CPU time of all our threads (the rasteriser's included) does not.
    state.counters["cpu_ms_all_threads"] = (process_cpu_ms() - cpu_before) / frame;
    state.counters["map_vertices"] = static_cast<double>(client::map_mesh(*world.map, client::look_for_environment(1)).size());
    if (const char* file = std::getenv("WORLD_BENCH_PPM"))
        write_ppm(file, into_window ? window_pixels() : gl.read_pixels());
    std::sort(ms.begin(), ms.end());
    const auto percentile = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(p * double(ms.size())))]; };
    state.counters["median_ms"] = percentile(0.5);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["fps"] = 1000.0 / percentile(0.5);
}
BENCHMARK(BM_WorldFrame)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->ArgNames({"environment", "window"})
    ->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
