/*
 * Answers whether a world position lies on walkable ground, and locates the levels folder.
 */
#include "platform/combat/level_map.h"

#include <cmath>

#include "platform/engine/data_directory.h"

namespace combat {

bool LevelMap::walkable_at(double x, double z) const {
    if (cell_size <= 0) return false;
    // Flooring keeps points just outside the grid out: -0.5 becomes -1, where a plain cast would
    // give cell 0.
    const double cx = std::floor((x - origin_x) / cell_size);
    const double cz = std::floor((z - origin_z) / cell_size);
    if (cx < 0 || cz < 0 || cx >= columns || cz >= rows) return false;
    const auto index = static_cast<std::size_t>(cz) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(cx);
    return index < walkable.size() && walkable[index] != 0;
}

std::filesystem::path levels_directory() { return engine::data_directory() / "levels"; }

}  // namespace combat
