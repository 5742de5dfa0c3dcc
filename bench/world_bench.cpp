// The 3D view's frame time at 1280x720 on a busy level: reading the fight
// into a description, drawing it and waiting for the GPU (glFinish), as a
// player's frame does before the canvas goes on top. Needs a display:
//   Xvfb :97 -screen 0 1280x720x24 &
//   DISPLAY=:97 LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 build/bench/commando_bench --benchmark_filter=World
// WORLD_BENCH_PPM=FILE writes the last frame as a picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/client/world_frame.h"
#include "platform/client/world_renderer.h"
#include "tests/client/gl_window.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A 90 x 90 m walled village: a rock rim, a hundred and sixty boxes of every
// kind, a helicopter, pick-ups.
std::shared_ptr<combat::LevelMap> busy_map(int environment) {
    auto map = std::make_shared<combat::LevelMap>();
    map->environment = environment;
    map->cell_size = 1.5;
    map->columns = map->rows = 60;
    map->origin_x = map->origin_z = -45;
    map->walkable.assign(60 * 60, 1);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 60; ++c)
            if (r < 3 || c < 3 || r > 56 || c > 56 || ((r * 7 + c * 13) % 97 == 0))
                map->walkable[static_cast<std::size_t>(r * 60 + c)] = 0;
    using Kind = combat::Obstacle::Kind;
    const Kind kinds[] = {Kind::Wall, Kind::Building, Kind::Crate, Kind::Cover};
    for (int i = 0; i < 160; ++i) {
        const Kind kind = kinds[i % 4];
        const double x = -38 + (i * 37 % 76), z = -38 + (i * 53 % 76);
        const double w = kind == Kind::Building ? 6 : kind == Kind::Wall ? 0.5 : 1.2;
        const double d = kind == Kind::Building ? 5 : kind == Kind::Wall ? 6 : 1.2;
        const double h = kind == Kind::Building ? 5 : kind == Kind::Wall ? 3 : kind == Kind::Crate ? 1.2 : 1.0;
        map->obstacles.push_back({"Box", kind, x, z, x + w, z + d, h});
    }
    map->objective = combat::MapObjective{"Helicopter", "helicopter", {0, 0, 20}, 4};
    return map;
}

combat::CombatView busy_fight(int frame) {
    combat::CombatView view;
    view.player.present = true;
    view.player.eye = {0, 1.7, -30};
    view.player.yaw = 0.3 * std::sin(frame * 0.01);
    view.player.pitch = 0.05;
    view.player.hit_points = 100;
    view.player.weapon_slot = 7;
    view.player.recoil = frame % 6 == 0 ? 1 : 0.3;
    view.player.hurt = frame % 120 < 20 ? 0.6 : 0;
    using Pose = combat::ActorView::Pose;
    const Pose poses[] = {Pose::Walk, Pose::Aim, Pose::Fire, Pose::Hit, Pose::Dead};
    for (int e = 0; e < 15; ++e) {
        combat::ActorView enemy;
        enemy.feet = {-14.0 + 2 * e, 0, -10.0 + (e % 5) * 4};
        enemy.yaw = 3.1;
        enemy.pose = poses[e % 5];
        enemy.pose_seconds = frame / 60.0;
        enemy.muzzle_flash = enemy.pose == Pose::Fire && frame % 4 < 2;
        view.enemies.push_back(enemy);
    }
    view.grenades.push_back({{2, 2, -20}});
    view.explosions.push_back({{-4, 0, -8}, 4, std::fmod(frame / 60.0, 1.2)});
    view.explosions.push_back({{6, 0, -4}, 3, std::fmod(frame / 60.0 + 0.5, 1.2)});
    return view;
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

void BM_WorldFrame(benchmark::State& state) {
    client_test::GlWindow gl(kWidth, kHeight);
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
    world.map = busy_map(static_cast<int>(state.range(0)));
    world.pickups = {{client::PickupSpot::Kind::Health, {3, 0, -24}}, {client::PickupSpot::Kind::Grenade, {-3, 0, -24}}};
    std::vector<double> ms;
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.combat = busy_fight(frame);
        world.seconds = frame / 60.0;
        gl.bind_target();
        renderer.draw(world, kWidth, kHeight);
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        ++frame;
    }
    if (const char* file = std::getenv("WORLD_BENCH_PPM")) write_ppm(file, gl.read_pixels());
    std::sort(ms.begin(), ms.end());
    const auto percentile = [&](double p) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(p * double(ms.size())))]; };
    state.counters["median_ms"] = percentile(0.5);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["fps"] = 1000.0 / percentile(0.5);
}
BENCHMARK(BM_WorldFrame)->Arg(1)->Arg(2)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
