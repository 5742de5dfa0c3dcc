#pragma once

#include <string>
#include <vector>

#include "platform/combat/level_map.h"

// What a sound map may hold and still play, but that a designer should
// look at before it ships. A warning never refuses a map.
namespace combat {

// Each as one line "SOURCE: OBJECT: warning: what", in the map's order:
// - a pack with a guard that, standing at its post, sees the player spawn
//   (and so fires at a player who has only just arrived): within its sight
//   range and field of view, or within its notice range, with no box in
//   the line between the two pairs of eyes.
std::vector<std::string> map_warnings(const LevelMap& map);

}  // namespace combat
