// The whole game's frame, headless, on the busiest mission: level 14 (the
// fortress, five packs) with its scene, HUD and controllers, the built-in
// whole active pack fighting the player, who fired a shot into the air and
// stands. The player is kept alive so that the fight goes on for as long as
// the benchmark runs.
#include <benchmark/benchmark.h>

#include <memory>

#include "gameplay/UI_Custom.h"
#include "menu/Main_Menu.h"
#include "platform/combat/combat_kit.h"
#include "progress/keys.h"
#include "scenes/launch.h"

namespace {

void BM_GameFrameBusiestMissionFight(benchmark::State& state) {
    constexpr double kFrame = 1.0 / 60;
    commando::Device device;
    auto world = commando::launch(device, {});
    commando::Main_Menu::survivalMode = 0;
    commando::Main_Menu::gun_no = 1;
    world->store().set_int(commando::keys::Selected_Level, 14);
    world->store().set_int(commando::keys::gun1, 1);
    world->load_scene_now("GamePlay");
    world->step(kFrame);
    commando::UI_Custom::_instance->hide_objectivedailoug();
    auto& kit = *world->service<combat::CombatKit>();
    kit.play(*world);
    combat::FirstPersonPlayer& player = *kit.player(*world);
    player.set_look(0, combat::FirstPersonPlayer::kMaxPitch);
    player.pull_trigger(1);  // heard by the pack
    const auto keep_alive = [&] {
        if (combat::FirstPersonPlayer* p = kit.player(*world)) p->set_hit_points(combat::FirstPersonPlayer::kMaxHitPoints);
    };
    for (int i = 0; i < 60 * 10; ++i) world->step(kFrame), keep_alive();
    for (auto _ : state) {
        world->step(kFrame);
        keep_alive();
    }
    int fighting = 0;
    for (const combat::Enemy* e : kit.active_enemies()) fighting += e->state() == combat::Enemy::State::Fighting;
    state.counters["enemies"] = kit.living_enemies();
    state.counters["fighting"] = fighting;
}
BENCHMARK(BM_GameFrameBusiestMissionFight)->Unit(benchmark::kMicrosecond);

}  // namespace
