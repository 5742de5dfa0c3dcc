// What a headless launch costs in the process, on the way to the main
// menu's first frame: the launch itself (store, services, scenes, the menu
// built and awake) with its first frame, which reads no level map; reading
// and checking one level's map, as the first play of a level does; and
// every map, as --check-maps and a reload after an edit do.
#include <benchmark/benchmark.h>

#include "scenes/launch.h"
#include "scenes/level_maps.h"

namespace {

void BM_ReadAllLevelMaps(benchmark::State& state) {
    for (auto _ : state) commando::reload_level_maps();
}
BENCHMARK(BM_ReadAllLevelMaps)->Unit(benchmark::kMillisecond);

void BM_ReadOneLevelMap(benchmark::State& state) {
    const auto file = combat::levels_directory() / commando::map_file_of(1);
    for (auto _ : state) {
        commando::use_map_file(1, file);  // forgets the map read
        benchmark::DoNotOptimize(commando::mission_map(1).get());
    }
}
BENCHMARK(BM_ReadOneLevelMap)->Unit(benchmark::kMillisecond);

void BM_LaunchToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        commando::Device device;
        auto world = commando::launch(device, {});
        world->step(1.0 / 60);
        benchmark::DoNotOptimize(world.get());
    }
}
BENCHMARK(BM_LaunchToFirstMenuFrame)->Unit(benchmark::kMillisecond);

}  // namespace
