#pragma once

#include <memory>
#include <string>

#include "platform/combat/level_geometry.h"
#include "platform/combat/level_map.h"
#include "platform/engine/world.h"

namespace combat_test {

// A 40 m square of open ground centred on the origin, with boxes added by
// the test. World axes as the maps have them: x east, z north, y up.
inline combat::LevelMap open_square(double half = 20) {
    combat::LevelMap map;
    map.source = "test square";
    map.cell_size = 1;
    map.columns = map.rows = static_cast<int>(2 * half);
    map.origin_x = map.origin_z = -half;
    map.walkable.assign(static_cast<std::size_t>(map.columns * map.rows), 1);
    return map;
}

inline combat::Obstacle box(double min_x, double min_z, double max_x, double max_z, double height,
                            combat::Obstacle::Kind kind = combat::Obstacle::Kind::Wall) {
    return {"Box", kind, min_x, min_z, max_x, max_z, height};
}

// A level root with the map on it, as the maps put one on every level.
inline engine::GameObject& level_root(engine::World& w, const combat::LevelMap& map,
                                      const std::string& name = "Level1") {
    engine::GameObject& root = w.create_object(name);
    root.add_component<combat::LevelGeometry>().map = std::make_shared<const combat::LevelMap>(map);
    return root;
}

}  // namespace combat_test
