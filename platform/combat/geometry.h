#pragma once

#include <cmath>
#include <numbers>

#include "platform/engine/math.h"

// The little spatial arithmetic the kit needs (positions are world positions).
namespace combat {

inline double distance_squared(const engine::Vec3& a, const engine::Vec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The distance on the ground plane, height left out.
// A plain root: distances on a level never come near overflow, and
// std::hypot's care for it costs several times as much on the AI's path.
inline double flat_distance(const engine::Vec3& a, const engine::Vec3& b) {
    const double dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The point `height` above p.
inline engine::Vec3 raised(const engine::Vec3& p, double height) { return {p.x, p.y + height, p.z}; }

// An angle brought into [-pi, pi].
inline double wrap_angle(double a) {
    while (a > std::numbers::pi) a -= 2 * std::numbers::pi;
    while (a < -std::numbers::pi) a += 2 * std::numbers::pi;
    return a;
}

// The rotation that faces `yaw` (0 along +z, positive toward +x).
inline engine::Quat yaw_rotation(double yaw) { return {0, std::sin(yaw / 2), 0, std::cos(yaw / 2)}; }

// The point `distance` straight ahead of a transform: its local +z axis
// turned by the rotation.
inline engine::Vec3 point_ahead(const engine::Vec3& from, const engine::Quat& q, double distance) {
    const engine::Vec3 forward{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x),
                               1 - 2 * (q.x * q.x + q.y * q.y)};
    return {from.x + forward.x * distance, from.y + forward.y * distance, from.z + forward.z * distance};
}

}  // namespace combat
