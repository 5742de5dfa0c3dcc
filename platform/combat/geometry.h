#pragma once

#include "platform/engine/math.h"

// The little spatial arithmetic the kit needs (positions are world positions).
namespace combat {

inline double distance_squared(const engine::Vec3& a, const engine::Vec3& b) {
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The point `distance` straight ahead of a transform: its local +z axis
// turned by the rotation.
inline engine::Vec3 point_ahead(const engine::Vec3& from, const engine::Quat& q, double distance) {
    const engine::Vec3 forward{2 * (q.x * q.z + q.w * q.y), 2 * (q.y * q.z - q.w * q.x),
                               1 - 2 * (q.x * q.x + q.y * q.y)};
    return {from.x + forward.x * distance, from.y + forward.y * distance, from.z + forward.z * distance};
}

}  // namespace combat
