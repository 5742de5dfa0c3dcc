/*
 * Ties one level map to the geometry routines: sight and shot queries run over the map's whole box
 * list, while a body's move pushes out through an index of those same boxes.
 */
#include "platform/combat/battlefield.h"

#include "platform/combat/collision.h"

namespace combat {

Battlefield::Battlefield() : map_(std::make_shared<const LevelMap>()) {}

// Later members read map_, not the parameter, which has been moved from by then. A map without
// columns or rows counts as open ground and gets an empty NavGrid.
Battlefield::Battlefield(std::shared_ptr<const LevelMap> map, int level_number)
    : map_(map ? std::move(map) : std::make_shared<const LevelMap>()),
      open_ground_(map_->columns <= 0 || map_->rows <= 0),
      level_number_(level_number),
      nav_(open_ground_ ? NavGrid() : NavGrid(*map_, kBodyRadius)),
      box_index_(*map_) {}

bool Battlefield::clear_line(const engine::Vec3& a, const engine::Vec3& b) const {
    return combat::clear_line(boxes(), a, b);
}

std::optional<double> Battlefield::first_box_hit(const engine::Vec3& a, const engine::Vec3& b) const {
    return combat::first_box_hit(boxes(), a, b);
}

engine::Vec3 Battlefield::slide(const engine::Vec3& from, double dx, double dz) const {
    return slide_circle(*map_, open_ground_, from, dx, dz, kBodyRadius,
                        [this](engine::Vec3& c, double r) { box_index_.push_out(c, r); });
}

}  // namespace combat
