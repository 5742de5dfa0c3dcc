#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/combat/level_map.h"
#include "scenes/level_data.h"

namespace commando {

// The maps the gameplay scene builds its levels from, each read from the
// levels directory and checked against the level table when it is first
// needed, then kept for the process.
struct LevelMaps {
    // Element k is level k + 1's map.
    std::vector<std::shared_ptr<const combat::LevelMap>> missions;
    std::shared_ptr<const combat::LevelMap> survival;
};

// Every map, each read unless already kept; throws combat::MapError (one
// line naming the file, the object and the fault) when one is missing,
// malformed or does not fit its level, and tries again on the next call.
// The reference stays good for the process; its maps change at
// reload_level_maps and use_map_file.
const LevelMaps& level_maps();

// Mission level `level`'s map, or the arena's, read at the first call and
// kept; throws combat::MapError as level_maps does.
std::shared_ptr<const combat::LevelMap> mission_map(int level);
std::shared_ptr<const combat::LevelMap> survival_map();

// Reads every map again (a designer saved an edit); throws combat::MapError
// and keeps the maps as they were when one is broken. Levels built before
// keep the maps they were built from.
void reload_level_maps();

// A designer's map file played in the place of mission level `level`'s map.
void use_map_file(int level, const std::filesystem::path& file);

// `commando --check-maps`: every shipped map checked, the first fault of
// each as its one line "FILE: OBJECT: fault"; empty when all are sound.
std::vector<std::string> map_problems();

// The file of a mission level's map ("level01.tmj") and of the arena.
std::string map_file_of(int level);
inline constexpr const char* kSurvivalMapFile = "survival.tmj";

// What the level table asks of each map.
combat::MapExpectations expectations_of(const LevelData& level);
combat::MapExpectations survival_expectations();

}  // namespace commando
