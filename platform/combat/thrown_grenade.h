#pragma once

#include "platform/engine/behaviour.h"
#include "platform/engine/world.h"

namespace combat {

// A grenade in flight. On its first frame it tells the game that one was
// used; after its fuse it bursts, harming every living enemy within reach
// of where it lies, and removes itself.
class ThrownGrenade : public engine::Behaviour {
public:
    static constexpr double kFuseSeconds = 3;
    static constexpr double kBlastRadius = 5;
    static constexpr double kBlastDamage = 150;

    void start() override;

private:
    engine::Sequence Fuse();
    void burst();
};

// The grenade object "Grenade", unspawned, at the origin (the thrower places it).
engine::GameObject& build_thrown_grenade(engine::World& world);

}  // namespace combat
