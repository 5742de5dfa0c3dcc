#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/combat/level_map.h"
#include "scenes/level_data.h"

namespace commando {

// The maps the gameplay scene builds its levels from, read once per process
// from the levels directory and checked against the level table.
struct LevelMaps {
    // Element k is level k + 1's map.
    std::vector<std::shared_ptr<const combat::LevelMap>> missions;
    std::shared_ptr<const combat::LevelMap> survival;
};

// Loads every map on the first call and keeps them; throws combat::MapError
// (one line naming the file, the object and the fault) when one is missing,
// malformed or does not fit its level, and tries again on the next call.
const LevelMaps& level_maps();

// The file of a mission level's map ("level01.tmj") and of the arena.
std::string map_file_of(int level);
inline constexpr const char* kSurvivalMapFile = "survival.tmj";

// What the level table asks of each map.
combat::MapExpectations expectations_of(const LevelData& level);
combat::MapExpectations survival_expectations();

}  // namespace commando
