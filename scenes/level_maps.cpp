/*
 * Loads the level maps from disk once, checks each against what the level table expects, and hands
 * out one shared set. The set and the designer's substitute files sit on a single mutex-guarded
 * shelf; naming a substitute empties the set, so the next request reads from disk again. Checking
 * the shipped maps goes round the shelf and gathers faults instead of throwing.
 */
#include "scenes/level_maps.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

namespace commando {

namespace {

// The maps as read, and the designer's files that take a level's place.
struct MapShelf {
    std::mutex mutex;
    std::optional<LevelMaps> maps;
    std::map<int, std::filesystem::path> files;
};

MapShelf& shelf() {
    static MapShelf s;
    return s;
}

// For mission levels: a file named through use_map_file wins over the shipped one. The survival
// map never passes through here.
std::filesystem::path file_of(const MapShelf& s, const std::filesystem::path& dir, int level) {
    const auto given = s.files.find(level);
    return given != s.files.end() ? given->second : dir / map_file_of(level);
}

// The caller holds the shelf's lock. Missions are appended in table order, which makes element k
// the map of level k + 1.
LevelMaps load_all(const MapShelf& s) {
    const std::filesystem::path dir = combat::levels_directory();
    LevelMaps maps;
    for (const LevelData& level : mission_levels())
        maps.missions.push_back(std::make_shared<const combat::LevelMap>(
            combat::load_level_map(file_of(s, dir, level.number), expectations_of(level), dir)));
    maps.survival = std::make_shared<const combat::LevelMap>(
        combat::load_level_map(dir / kSurvivalMapFile, survival_expectations(), dir));
    return maps;
}

}  // namespace

const LevelMaps& level_maps() {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    // A throwing load leaves the shelf empty, so a later call reads again.
    if (!s.maps) s.maps = load_all(s);
    return *s.maps;
}

void reload_level_maps() {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    LevelMaps fresh = load_all(s);  // throws before anything changes
    s.maps = std::move(fresh);
}

void use_map_file(int level, const std::filesystem::path& file) {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    s.files[level] = file;
    s.maps.reset();
}

std::vector<std::string> map_problems() {
    const std::filesystem::path dir = combat::levels_directory();
    std::vector<std::string> problems;
    const auto check = [&](const std::filesystem::path& file, const combat::MapExpectations& expect) {
        try {
            combat::load_level_map(file, expect, dir);
        } catch (const combat::MapError& e) {
            problems.emplace_back(e.what());
        }
    };
    for (const LevelData& level : mission_levels()) check(dir / map_file_of(level.number), expectations_of(level));
    check(dir / kSurvivalMapFile, survival_expectations());
    return problems;
}

std::string map_file_of(int level) {    char name[16];
    // Pads to two digits: 7 gives level07.tmj, 14 gives level14.tmj.
    std::snprintf(name, sizeof name, "level%02d.tmj", level);
    return name;
}

combat::MapExpectations expectations_of(const LevelData& level) {
    // The last number counts wave spawns, so it is 0 for a mission: level 3 gives 3, "Tank", 0.
    return {level.packs, std::string(level.vehicle), 0};
}

combat::MapExpectations survival_expectations() {
    return {0, {}, kSurvivalWaveSpawns};
}

}  // namespace commando
