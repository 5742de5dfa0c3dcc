#pragma once

#include <filesystem>
#include <ostream>

#include "app/command_line.h"
#include "driver/run/session.h"

namespace commando::driver {

// `commando --check-maps [FILE...]`: checks the maps named (by --map and
// the files: as level N's with --level N, the arena's with --survival, else
// each as a mission of its own), or every map of the levels folder when none
// is named, and prints each problem as "FILE: OBJECT: fault" and each
// warning as "FILE: OBJECT: warning: ..." on `out`. Returns 1 when a map is
// broken, else 0 (warnings do not fail).
int check_maps(const CommandLine& line, std::ostream& out);

// `commando --map FILE.tmj`: the map plays alone as a mission of its own
// (its own packs and objective) in mission level 1's place, and each
// launch goes straight into it.
void play_map_as_own_mission(SessionConfig& config, const std::filesystem::path& map);

// `commando --survival --map FILE.tmj`: the map plays in the place of the
// survival arena's, and each launch goes straight into survival.
void play_map_as_survival(SessionConfig& config, const std::filesystem::path& map);

// `commando --level N --map FILE.tmj`: the map plays in the place of level
// N's, and each launch goes straight into that level.
void play_map_as_level(SessionConfig& config, int level, const std::filesystem::path& map);

// F5 in the window: the maps read again, and a level being played starts
// again on its new map. A broken map is told on `err` in one line and the
// level goes on as it was.
void reload_maps(engine::World& world, std::ostream& err);

}  // namespace commando::driver
