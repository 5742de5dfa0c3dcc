#pragma once

#include <string>
#include <vector>

#include "platform/combat/body_size.h"
#include "platform/combat/level_map.h"

// The rules a level map must keep beyond being well-formed: what the level
// table expects of it, and that a body can stand at and walk to every
// place it names.
namespace combat {

// A name as the map's messages quote it.
inline std::string in_quotes(const std::string& name) { return "\"" + name + "\""; }

// A place the map names, with the words that tell a designer which object
// it came from (`Enemy "Guard 3" (id 12)`).
struct PlacedSpot {
    std::string what;
    engine::Vec3 at;
    bool is_player_spawn = false;
};

// Throws MapError ("SOURCE: OBJECT: what is wrong") at the first rule the
// map breaks. `spots` holds every named place of the map, player spawn included.
void check_level_map(const LevelMap& map, const std::vector<PlacedSpot>& spots, const MapExpectations& expect);

}  // namespace combat
