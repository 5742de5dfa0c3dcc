#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/client/world_look.h"
#include "platform/client/world_mesh.h"
#include "platform/combat/level_map.h"

// The static part of a level, built once per map: ground, rock, and the
// boxes standing on it.
namespace client {

struct MapBox {
    enum class Kind { Wall, Building, Crate, Cover, Rock };
    Kind kind = Kind::Wall;
    glm::vec3 min{0}, max{0};
};

// The map's solid boxes: its obstacles in map order, then one rock per cell
// of the grid that is not walkable (heights vary from cell to cell, so the
// edge of the walkable area reads as rough ground and cliff).
std::vector<MapBox> map_boxes(const combat::LevelMap& map);

// The whole static map as one triangle list in the look's palette: the
// walkable ground, an outer plain reaching to the fog, and every box.
WorldMesh map_mesh(const combat::LevelMap& map, const WorldLook& look);

// The steepest downward slope (the y of a unit direction, below zero) from
// an eye over the grid at that height whose ray surely meets the map's
// ground or outer plain: what the eye sees below it is never sky. -2 (no
// direction) when the eye is not over the grid.
float ground_always_below(const combat::LevelMap& map, glm::vec3 eye);

}  // namespace client
