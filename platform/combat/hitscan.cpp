/*
 * Resolves instant-hit shots geometrically: aim angles become a unit direction, that direction can
 * be scattered within a cone, and the result is traced against boxes and living enemies. Hits are
 * compared as fractions of the shot's range, so boxes and bodies compete on one scale.
 */
#include "platform/combat/hitscan.h"

#include <cmath>
#include <numbers>

#include "platform/combat/collision.h"
#include "platform/combat/combat_kit.h"

namespace combat {

// Both bounds are inclusive from below: exactly kHeadFrom is Head, exactly kLegsBelow is Body.
BodyPart part_at(double h) {
    if (h >= kHeadFrom) return BodyPart::Head;
    if (h < kLegsBelow) return BodyPart::Legs;
    return BodyPart::Body;
}

double part_multiplier(BodyPart part) {
    switch (part) {
        case BodyPart::Head: return kHeadMultiplier;
        case BodyPart::Legs: return kLegsMultiplier;
        case BodyPart::Body: break;
    }
    return 1;
}

engine::Vec3 direction_of(double yaw, double pitch) {
    const double c = std::cos(pitch);
    return {std::sin(yaw) * c, std::sin(pitch), std::cos(yaw) * c};
}

engine::Vec3 spread(const engine::Vec3& d, double degrees, double u, double v) {
    if (degrees <= 0) return d;
    // Two axes across the direction.
    engine::Vec3 side{d.z, 0, -d.x};
    double n = std::sqrt(side.x * side.x + side.z * side.z);
    // A vertical direction has no horizontal perpendicular, so a fixed axis avoids dividing by
    // zero.
    if (n < 1e-9) side = {1, 0, 0}, n = 1;
    side = {side.x / n, 0, side.z / n};
    const engine::Vec3 up{d.y * side.z - d.z * side.y, d.z * side.x - d.x * side.z, d.x * side.y - d.y * side.x};
    // Uniform over the disc of the cone's mouth.
    const double angle = degrees * std::numbers::pi / 180 * std::sqrt(u);
    // The square root above keeps shots from bunching at the centre: u = 0.25 gives half the
    // maximum angle, which encloses a quarter of the disc.
    const double around = 2 * std::numbers::pi * v;
    const double t = std::tan(angle);
    engine::Vec3 out{d.x + t * (std::cos(around) * side.x + std::sin(around) * up.x),
                     d.y + t * (std::cos(around) * side.y + std::sin(around) * up.y),
                     d.z + t * (std::cos(around) * side.z + std::sin(around) * up.z)};
    const double len = std::sqrt(out.x * out.x + out.y * out.y + out.z * out.z);
    return {out.x / len, out.y / len, out.z / len};
}

ShotResult trace_shot(const Battlefield& field, std::span<Enemy* const> enemies, const engine::Vec3& from,
                      const engine::Vec3& direction, double range) {
    const engine::Vec3 to{from.x + direction.x * range, from.y + direction.y * range, from.z + direction.z * range};
    // With no box in the way, 1.0 stands for the full range.
    double nearest = field.first_box_hit(from, to).value_or(1.0);
    ShotResult result;
    for (Enemy* enemy : enemies) {
        if (enemy->dead()) continue;
        const engine::Vec3 feet = enemy->feet();
        const auto t = segment_enters_cylinder(from, to, feet, kBodyRadius, kBodyHeight);
        // Enemies behind a box or a nearer enemy are skipped, and ties keep the earlier find. With
        // a box at 0.4, an enemy at 0.5 is shielded.
        if (!t || *t >= nearest) continue;
        nearest = *t;
        result.enemy = enemy;
        result.part = part_at(from.y + (to.y - from.y) * *t - feet.y);
    }
    result.distance = nearest * range;
    return result;
}

}  // namespace combat
