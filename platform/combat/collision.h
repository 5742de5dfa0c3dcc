#pragma once

#include <optional>
#include <span>

#include "platform/combat/level_map.h"
#include "platform/engine/math.h"

// Bodies, boxes and rays on a level map. Bodies are upright cylinders seen
// from above as circles; boxes stand on the ground (y 0) up to their height.
namespace combat {

// Whether a circle at (x, z) overlaps the box's footprint.
bool circle_overlaps(const Obstacle& box, double x, double z, double radius);

// Pushes a circle out of the box if it overlaps it, by the shortest way.
void push_out_of_box(const Obstacle& box, engine::Vec3& centre, double radius);

// Pushes a circle out of every box it overlaps, by the shortest way.
void push_out_of_boxes(std::span<const Obstacle> boxes, engine::Vec3& centre, double radius);

// Moves a circle over the ground by (dx, dz). Boxes stop it and it slides
// along them (each axis is tried on its own, so a diagonal run into a wall
// keeps the part along the wall); it never steps off the walkable ground.
// `open_ground` true means there is no walkable grid: every place is ground.
engine::Vec3 slide_circle(const LevelMap& map, bool open_ground, const engine::Vec3& from, double dx, double dz,
                          double radius);
// The same, pushing out of the boxes through `push` (the boxes' index).
template <class Push>
engine::Vec3 slide_circle(const LevelMap& map, bool open_ground, const engine::Vec3& from, double dx, double dz,
                          double radius, Push push) {
    engine::Vec3 at = from;
    const auto try_move = [&](double mx, double mz) {
        if (mx == 0 && mz == 0) return;
        engine::Vec3 next{at.x + mx, at.y, at.z + mz};
        push(next, radius);
        if (open_ground || map.walkable_at(next.x, next.z)) at = next;
    };
    try_move(dx, 0);
    try_move(0, dz);
    return at;
}

// Where along a -> b (0 at a, 1 at b) the segment first enters the box, if
// it does. Height matters: a segment that passes above a box misses it.
std::optional<double> segment_enters_box(const Obstacle& box, const engine::Vec3& a, const engine::Vec3& b);

// The first box the segment enters, as that fraction; nullopt when clear.
std::optional<double> first_box_hit(std::span<const Obstacle> boxes, const engine::Vec3& a, const engine::Vec3& b);

inline bool clear_line(std::span<const Obstacle> boxes, const engine::Vec3& a, const engine::Vec3& b) {
    return !first_box_hit(boxes, a, b);
}

// Where along a -> b the segment first enters an upright cylinder standing
// on `feet` (radius, height), if it does.
std::optional<double> segment_enters_cylinder(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& feet,
                                              double radius, double height);

}  // namespace combat
