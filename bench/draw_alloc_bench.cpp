// Heap allocations on the draw path: the canvas renderer and the world
// renderer drawing a busy HUD over the busiest mission, once their texts
// and meshes have been seen. The figure should be 0. Needs a display:
//   DISPLAY=:97 LIBGL_ALWAYS_SOFTWARE=1 build/bench/commando_bench --benchmark_filter=DrawPath
#include <benchmark/benchmark.h>

#include <string>

#include "bench/alloc_counter.h"
#include "platform/client/canvas_renderer.h"
#include "platform/client/world_frame.h"
#include "platform/client/world_renderer.h"
#include "tests/client/gl_window.h"
#include "tests/client/world_fixtures.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// The HUD of a mission: counters on pills, buttons, a title, a crosshair.
client::CanvasFrame busy_hud() {
    client::CanvasFrame f;
    f.quad({0, 0, 1280, 120}, {0, 0, 0, 0.3}, client::Shape::RoundedRect);
    for (int i = 0; i < 3; ++i) {
        // Pills start at x 20, 240 and 460, leaving 20 between neighbours.
        const engine::Rect pill{20.0 + 220 * i, 20, 200, 40};
        f.quad(pill, {0, 0, 0, 0.55}, client::Shape::RoundedRect);
        f.quad({pill.x + 4, pill.y + 4, 32, 32}, {0.9, 0.1, 0.1, 1}, client::Shape::Ellipse);
        f.label(pill, "Ammo: 19 / 121", 24, {1, 1, 1, 1}, true);
    }
    for (int i = 0; i < 4; ++i) {
        // A two by two grid: i % 2 picks the column and i / 2 the row, so i = 3 lands at x 1170, y
        // 540.
        const engine::Rect button{1060.0 + 110 * (i % 2), 420.0 + 120 * (i / 2), 100, 100};
        f.quad(button, {0.29, 0.42, 0.2, 1}, client::Shape::RoundedRect);
        f.label(button, i % 2 ? "Fire" : "Grenade", 22, {1, 1, 1, 1}, true);
    }
    f.quad({620, 340, 40, 40}, {1, 1, 1, 0.9}, client::Shape::Ring);
    f.quad({639, 320, 2, 80}, {1, 1, 1, 0.9});
    f.label({440, 600, 400, 60}, "Mission 14: the last stand", 36, {0.98, 0.8, 0.25, 1}, true);
    return f;
}

void BM_DrawPathAllocations(benchmark::State& state) {
    client_test::GlWindow gl(kWidth, kHeight);
    if (!gl.ready()) {
        // SkipWithError only marks the run as failed and does not leave the function, hence the
        // return.
        state.SkipWithError(("no OpenGL here: " + gl.error()).c_str());
        return;
    }
    client::CanvasRenderer canvas;
    client::WorldRenderer world;
    std::string error;
    if (!canvas.init(&error) || !world.init(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Built once, outside the measured loop, so the allocations for its items and strings stay out
    // of the count.
    const client::CanvasFrame hud = busy_hud();
    client::WorldState fight;
    fight.map = std::make_shared<combat::LevelMap>(client_test::yard_map());
    fight.combat = client_test::enemy_ahead(5);
    for (int i = 0; i < 24; ++i) {
        // A copy, not a reference: push_back below may move the vector's storage. The copies stand
        // in rows of six, so i = 13 is column 1, row 2, with feet at x -2.5, z 6.
        combat::ActorView enemy = fight.combat.enemies[0];
        enemy.feet = {-4.0 + (i % 6) * 1.5, 0, 3.0 + (i / 6) * 1.5};
        // Every third copy fires with its flash lit, 8 of the 24, and the other 16 walk, so both
        // poses are drawn in each frame.
        enemy.pose = i % 3 ? combat::ActorView::Pose::Walk : combat::ActorView::Pose::Fire;
        enemy.muzzle_flash = i % 3 == 0;
        fight.combat.enemies.push_back(enemy);
    }
    const client::ViewTarget target{gl.target(), 0, 0, kWidth, kHeight, false};
    const client::Viewport viewport = client::letterbox(kWidth, kHeight);
    // Changes the scene in place, adding no elements, so the fight moves without allocations of
    // its own. The integer division adds one shot every six frames: frame 17 still gives 2.
    const auto draw = [&](int frame) {
        fight.seconds = frame / 60.0;
        fight.combat.player.shots_fired = static_cast<std::uint64_t>(frame / 6);
        for (combat::ActorView& enemy : fight.combat.enemies) enemy.pose_seconds = fight.seconds;
        world.draw(fight, target);
        canvas.draw(hud, viewport, kHeight);
    };
    for (int frame = 0; frame < 3; ++frame) draw(frame);  // texts laid out, meshes at their size
    // Continues after warm-up frames 0 to 2, so time never jumps back.
    int frame = 3;
    // Read after the warm-up, because the counter covers the whole process and earlier allocations
    // must be subtracted.
    const std::uint64_t before = allocations_so_far();
    for (auto _ : state) draw(frame++);
    state.counters["allocations_per_frame"] =
        static_cast<double>(allocations_so_far() - before) / static_cast<double>(state.iterations());
}
// The fixed count makes every run draw the same frames, 3 to 122, whatever the machine's speed.
BENCHMARK(BM_DrawPathAllocations)->Iterations(120)->Unit(benchmark::kMillisecond);

}  // namespace
