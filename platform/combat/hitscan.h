#pragma once

#include <span>

#include "platform/combat/battlefield.h"
#include "platform/engine/math.h"

namespace combat {

class Enemy;

enum class BodyPart { Legs, Body, Head };

// What a hitscan shot struck first: an enemy (by body part), or nothing
// living (a box stopped it, or it flew out of range).
struct ShotResult {
    Enemy* enemy = nullptr;
    BodyPart part = BodyPart::Body;
    double distance = 0;  // to what it struck; the range when nothing
};

// A shot from `from` along the unit vector `direction`, out to `range`
// metres, against the boxes of the field and the living enemies.
ShotResult trace_shot(const Battlefield& field, std::span<Enemy* const> enemies, const engine::Vec3& from,
                      const engine::Vec3& direction, double range);

// The part of a body that a point at this height above its feet is in.
BodyPart part_at(double height_above_feet);
double part_multiplier(BodyPart part);

// A direction turned away from `direction` by at most `degrees`, at a
// uniformly drawn angle around it (u and v are draws in [0, 1)).
engine::Vec3 spread(const engine::Vec3& direction, double degrees, double u, double v);

// The unit vector of a yaw and pitch (yaw 0 along +z, toward +x positive).
engine::Vec3 direction_of(double yaw, double pitch);

}  // namespace combat
