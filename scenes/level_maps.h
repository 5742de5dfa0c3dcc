#pragma once

#include <memory>
#include <optional>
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

// A designer's map file played in the place of the survival arena's.
void use_survival_map_file(const std::filesystem::path& file);

// A designer's map file played alone, as a mission of its own (its own
// packs and objective), in the place of mission level kOwnMissionLevel.
inline constexpr int kOwnMissionLevel = 1;
void use_own_mission_file(const std::filesystem::path& file);
// Whether mission level `level`'s place holds such a mission.
bool plays_own_mission(int level);
// The vehicle level whose objective has that scene name ("Tank": 3); 0 for none.
int level_of_objective(const std::string& objective);

// One map to check, and the rules it is checked by: its level's, the
// arena's, or (own_mission) its own. `root`: the folder its tilesets and
// templates must lie in; empty for a designer's file, whose may lie anywhere.
struct MapCheck {
    std::filesystem::path file;
    combat::MapExpectations expect;
    std::filesystem::path root;
};

// What `commando --check-maps` tells, map by map: the first fault of each
// broken map ("FILE: OBJECT: fault") and the warnings of each sound one.
struct MapReport {
    std::vector<std::string> lines;
    int problems = 0;
    int warnings = 0;
};

MapReport check_maps(const std::vector<MapCheck>& checks);

// Every map of the levels folder: each level's and the arena's by their
// rules, then every other map there (.tmj or .tmx), by name, as a mission
// of its own.
std::vector<MapCheck> levels_folder_checks();

// A file a designer names: checked as mission `level`'s, as the arena's
// (`survival`), else as a mission of its own.
MapCheck designer_map_check(const std::filesystem::path& file, std::optional<int> level, bool survival);

// The file of a mission level's map ("level01.tmj") and of the arena.
std::string map_file_of(int level);
inline constexpr const char* kSurvivalMapFile = "survival.tmj";

// `dir`/`name`, or the .tmx of the same name when only that one is there:
// Tiled saves a map in either form.
std::filesystem::path shipped_map(const std::filesystem::path& dir, const std::string& name);

// What the level table asks of each map.
combat::MapExpectations expectations_of(const LevelData& level);
combat::MapExpectations survival_expectations();
combat::MapExpectations own_mission_expectations();

}  // namespace commando
