#pragma once

#include <cstdint>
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
    int column = -1, row = -1;  // a rock's grid cell; -1 for an obstacle
};

// The map's solid boxes: its obstacles in map order, then one rock per cell
// of the grid that is not walkable (heights vary from cell to cell, so the
// edge of the walkable area reads as rough ground and cliff).
std::vector<MapBox> map_boxes(const combat::LevelMap& map);

// The whole static map as one triangle list in the look's palette: the
// walkable ground, an outer plain reaching to the fog, and every box.
// A run of the map mesh's vertices that stands up (an obstacle with its
// roof, a rock), with the box that bounds it.
struct MapPiece {
    std::uint32_t first = 0, count = 0;
    glm::vec3 min{0}, max{0};
};

// The pieces that stand up come first in the mesh, one after another from
// its start; the rest (the ground, the outer plain) follows them. When
// `pieces` is given, it is filled with them in mesh order.
WorldMesh map_mesh(const combat::LevelMap& map, const WorldLook& look, std::vector<MapPiece>* pieces = nullptr);

// The indices of the map mesh to draw for one view: the pieces the view
// can see, nearest to the eye first (so that a software rasteriser shades
// what hides the rest first and skips the hidden pixels), then everything
// after the pieces up to `total` vertices. A piece wholly outside one side
// of the view (or behind the eye) is left out.
void visible_near_first(const std::vector<MapPiece>& pieces, std::uint32_t total, const glm::mat4& view_projection,
                        glm::vec3 eye, std::vector<std::uint32_t>& indices);

// The steepest downward slope (the y of a unit direction, below zero) from
// an eye over the grid at that height whose ray surely meets the map's
// ground or outer plain: what the eye sees below it is never sky. -2 (no
// direction) when the eye is not over the grid.
float ground_always_below(const combat::LevelMap& map, glm::vec3 eye);

}  // namespace client
