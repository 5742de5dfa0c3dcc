#pragma once

#include <filesystem>
#include <ostream>

#include "driver/run/session.h"

namespace commando::driver {

// `commando --check-maps`: checks every level map and prints each problem
// as "FILE: OBJECT: fault" on `out`. Returns 0 when all are sound, else 1.
int check_maps(std::ostream& out);

// `commando --level N --map FILE.tmj`: the map plays in the place of level
// N's, and each launch goes straight into that level.
void play_map_as_level(SessionConfig& config, int level, const std::filesystem::path& map);

// F5 in the window: the maps read again, and a level being played starts
// again on its new map. A broken map is told on `err` in one line and the
// level goes on as it was.
void reload_maps(engine::World& world, std::ostream& err);

}  // namespace commando::driver
