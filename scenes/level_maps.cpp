#include "scenes/level_maps.h"

#include <cstdio>

namespace commando {

namespace {

LevelMaps load_all() {
    const std::filesystem::path dir = combat::levels_directory();
    LevelMaps maps;
    for (const LevelData& level : mission_levels())
        maps.missions.push_back(std::make_shared<const combat::LevelMap>(
            combat::load_level_map(dir / map_file_of(level.number), expectations_of(level))));
    maps.survival = std::make_shared<const combat::LevelMap>(
        combat::load_level_map(dir / kSurvivalMapFile, survival_expectations()));
    return maps;
}

}  // namespace

const LevelMaps& level_maps() {
    // A throwing initialiser leaves the static unset, so a later call reads again.
    static const LevelMaps maps = load_all();
    return maps;
}

std::string map_file_of(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "level%02d.tmj", level);
    return name;
}

combat::MapExpectations expectations_of(const LevelData& level) {
    return {level.packs, std::string(level.vehicle), 0};
}

combat::MapExpectations survival_expectations() {
    return {0, {}, kSurvivalWaveSpawns};
}

}  // namespace commando
