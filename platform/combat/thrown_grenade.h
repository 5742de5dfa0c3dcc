#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace combat {

class Battlefield;

// A grenade in flight. On its first frame it tells the game that one was
// used. It flies under gravity, bounces off the ground and the boxes, and
// at the end of its fuse it explodes: every body within the blast that the
// blast can see, any part of it, in a straight line (a wall shields) is
// hurt, the more the nearer, the player included.
class ThrownGrenade : public engine::Behaviour {
public:
    static constexpr double kFuseSeconds = 3;
    static constexpr double kBlastRadius = 6;
    static constexpr double kBlastDamage = 150;  // at the centre, falling to 0 at the edge
    static constexpr double kGravity = 9.81;
    static constexpr double kBounce = 0.35;      // of the speed into a surface kept
    static constexpr double kGroundFriction = 0.2;  // of the speed along the ground kept at each landing

    engine::Vec3 velocity;

    // The damage a body this far from the centre takes (0 beyond the blast).
    static double blast_damage(double distance);
    // Whether a blast where a grenade lies at `at` sees any part of a body
    // standing on `feet`.
    static bool blast_sees(const Battlefield& field, const engine::Vec3& at, const engine::Vec3& feet);

    void start() override;
    void fixed_update() override;
    void on_enable() override;
    void on_disable() override;

private:
    engine::Sequence Fuse();
    void explode();
};

// The grenade object "Grenade", unspawned, at the origin (the thrower places it).
engine::GameObject& build_thrown_grenade(engine::World& world);

}  // namespace combat
