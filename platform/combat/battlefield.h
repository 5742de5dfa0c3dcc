#pragma once

#include <memory>
#include <optional>
#include <span>

#include "platform/combat/body_size.h"
#include "platform/combat/box_index.h"
#include "platform/combat/level_map.h"
#include "platform/combat/nav_grid.h"
#include "platform/engine/math.h"

namespace combat {

// The ground the kit fights on now: the active level's map with its
// navigation grid, or, with no map, open ground without boxes.
class Battlefield {
public:
    Battlefield();  // open ground
    // level_number: the mission level (1 to 14), 0 for survival, -1 unknown.
    Battlefield(std::shared_ptr<const LevelMap> map, int level_number);

    const LevelMap& map() const { return *map_; }
    const std::shared_ptr<const LevelMap>& map_pointer() const { return map_; }
    bool open_ground() const { return open_ground_; }
    int level_number() const { return level_number_; }
    std::span<const Obstacle> boxes() const { return map_->obstacles; }
    const NavGrid& nav() const { return nav_; }

    bool walkable(double x, double z) const { return open_ground_ || map_->walkable_at(x, z); }
    bool clear_line(const engine::Vec3& a, const engine::Vec3& b) const;
    std::optional<double> first_box_hit(const engine::Vec3& a, const engine::Vec3& b) const;
    // A body's move by (dx, dz): it slides along boxes and stays on the ground.
    engine::Vec3 slide(const engine::Vec3& from, double dx, double dz) const;

private:
    std::shared_ptr<const LevelMap> map_;
    bool open_ground_ = true;
    int level_number_ = -1;
    NavGrid nav_;
    BoxIndex box_index_;  // over the boxes of map_, which the field holds
};

}  // namespace combat
