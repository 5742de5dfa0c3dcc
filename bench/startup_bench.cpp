// What a headless launch costs in the process, on the way to the main
// menu's first frame: reading and checking every level map (done once per
// process, at launch), and the launch itself (store, services, scenes, the
// menu built and awake) with its first frame.
#include <benchmark/benchmark.h>

#include "scenes/launch.h"
#include "scenes/level_maps.h"

namespace {

void BM_ReadAllLevelMaps(benchmark::State& state) {
    for (auto _ : state) commando::reload_level_maps();
}
BENCHMARK(BM_ReadAllLevelMaps)->Unit(benchmark::kMillisecond);

void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
    commando::level_maps();  // read once per process, as a run does at its first launch
    for (auto _ : state) {
        commando::Device device;
        auto world = commando::launch(device, {});
        world->step(1.0 / 60);
        benchmark::DoNotOptimize(world.get());
    }
}
BENCHMARK(BM_LaunchToFirstMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
