/*
 * Finds where segments meet boxes and upright cylinders, and moves circles out of box footprints.
 * A segment is a + t (b - a) with t from 0 to 1; each test narrows one shared interval [t0, t1],
 * and what is left at the end starts at the entry point. Pushes work box by box, each from where
 * the last one left the circle, so the order of the boxes can change where a body ends up.
 */
#include "platform/combat/collision.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace combat {

namespace {

constexpr double kParallel = 1e-12;

// Narrows [t0, t1] to where a + t (b - a) lies within [lo, hi] on one axis;
// false when that leaves nothing.
bool clip_axis(double a, double b, double lo, double hi, double& t0, double& t1) {
    const double d = b - a;
    // With almost no travel on this axis the division below would blow up; the segment is then
    // within the slab for its whole length or not at all.
    if (std::abs(d) < kParallel) return a >= lo && a <= hi;
    double ta = (lo - a) / d, tb = (hi - a) / d;
    // From 0 to 10 through a slab of 4 to 6 the crossings are 0.4 and 0.6; from 10 to 0 they come
    // out as 0.6 and 0.4, so they are swapped.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    return t0 <= t1;
}

}  // namespace

bool circle_overlaps(const Obstacle& box, double x, double z, double radius) {
    // Clamping gives the footprint's nearest point to the centre, which is the centre itself when
    // it lies inside.
    const double cx = std::clamp(x, box.min_x, box.max_x), cz = std::clamp(z, box.min_z, box.max_z);
    const double dx = x - cx, dz = z - cz;
    // Strictly less: a circle that just touches the box does not overlap it.
    return dx * dx + dz * dz < radius * radius;
}

void push_out_of_box(const Obstacle& box, engine::Vec3& c, double radius) {
    if (!circle_overlaps(box, c.x, c.z, radius)) return;
    const double cx = std::clamp(c.x, box.min_x, box.max_x), cz = std::clamp(c.z, box.min_z, box.max_z);
    const double dx = c.x - cx, dz = c.z - cz;
    const double d = std::sqrt(dx * dx + dz * dz);
    // Nearer than this, dx / d gives no usable direction, so a centre on the edge is handled as
    // one inside.
    if (d > 1e-9) {
        c.x = cx + dx / d * radius;
        c.z = cz + dz / d * radius;
        return;
    }
    // The centre is inside the box: out through the nearest side.
    const double left = c.x - box.min_x, right = box.max_x - c.x;
    const double near = c.z - box.min_z, far = box.max_z - c.z;
    const double least = std::min({left, right, near, far});
    // In a box 0 to 4 by 0 to 2, a centre at (1, 1.5) has 0.5 to the far side, its least, so a
    // radius of 0.4 puts z at 2.4. Ties go to the first side tested.
    if (least == left) c.x = box.min_x - radius;
    else if (least == right) c.x = box.max_x + radius;
    else if (least == near) c.z = box.min_z - radius;
    else c.z = box.max_z + radius;
}

void push_out_of_boxes(std::span<const Obstacle> boxes, engine::Vec3& c, double radius) {
    // Two passes settle a body wedged in a corner between two boxes.
    for (int pass = 0; pass < 2; ++pass)
        for (const Obstacle& box : boxes) push_out_of_box(box, c, radius);
}

engine::Vec3 slide_circle(const LevelMap& map, bool open_ground, const engine::Vec3& from, double dx, double dz,
                          double radius) {
    return slide_circle(map, open_ground, from, dx, dz, radius,
                        [&map](engine::Vec3& c, double r) { push_out_of_boxes(map.obstacles, c, r); });
}

std::optional<double> segment_enters_box(const Obstacle& box, const engine::Vec3& a, const engine::Vec3& b) {
    double t0 = 0, t1 = 1;
    if (!clip_axis(a.x, b.x, box.min_x, box.max_x, t0, t1)) return std::nullopt;
    if (!clip_axis(a.z, b.z, box.min_z, box.max_z, t0, t1)) return std::nullopt;
    if (!clip_axis(a.y, b.y, 0, box.height, t0, t1)) return std::nullopt;
    // A segment that starts inside the box gives 0.
    return t0;
}

std::optional<double> first_box_hit(std::span<const Obstacle> boxes, const engine::Vec3& a, const engine::Vec3& b) {
    std::optional<double> first;
    for (const Obstacle& box : boxes) {
        // A cheap reject on the footprints before the slab test.
        if (std::max(a.x, b.x) < box.min_x || std::min(a.x, b.x) > box.max_x || std::max(a.z, b.z) < box.min_z ||
            std::min(a.z, b.z) > box.max_z || std::min(a.y, b.y) > box.height)
            continue;
        if (const auto t = segment_enters_box(box, a, b); t && (!first || *t < *first)) first = t;
    }
    return first;
}

std::optional<double> segment_enters_cylinder(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& feet,
                                              double radius, double height) {
    // Across the circle in the ground plane first.
    const double dx = b.x - a.x, dz = b.z - a.z;
    const double fx = a.x - feet.x, fz = a.z - feet.z;
    const double qa = dx * dx + dz * dz;
    double t0 = 0, t1 = 1;
    // A segment that runs straight up or down has no crossing to solve for: it is over the circle
    // throughout or never, and the height alone then narrows the interval.
    if (qa < kParallel) {
        if (fx * fx + fz * fz > radius * radius) return std::nullopt;
    } else {
        // Starting 5 m from the feet and running 10 m straight at them, radius 0.4: qa is 100, qb
        // -100, qc 24.84 and root 8, so t runs from 0.46 to 0.54.
        const double qb = 2 * (fx * dx + fz * dz), qc = fx * fx + fz * fz - radius * radius;
        const double disc = qb * qb - 4 * qa * qc;
        if (disc < 0) return std::nullopt;
        const double root = std::sqrt(disc);
        t0 = std::max(t0, (-qb - root) / (2 * qa));
        t1 = std::min(t1, (-qb + root) / (2 * qa));
        // The line crosses the circle, but only behind a or beyond b.
        if (t0 > t1) return std::nullopt;
    }
    // Then the height of the body.
    if (!clip_axis(a.y, b.y, feet.y, feet.y + height, t0, t1)) return std::nullopt;
    return t0;
}

}  // namespace combat
