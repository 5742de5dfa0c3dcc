#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/client/world_frame.h"
#include "platform/combat/combat_view.h"

// The light a muzzle flash throws on what is around it, for a moment after
// a shot: the player's own (when the kit counts a new shot) or else that of
// the nearest enemy whose flash shows.
namespace client {

struct FlashLight {
    glm::vec3 at{0};
    glm::vec3 colour{0};  // black: no flash
    float radius = 1;     // metres: beyond it the flash lights nothing
};

class MuzzleFlashes {
public:
    // How long the player's shot lights its surroundings, in game seconds.
    static constexpr double kPlayerFlashSeconds = 0.08;
    static constexpr float kRadius = 7;

    // Once per drawn frame, with the fight and the game time it is at.
    FlashLight light(const combat::CombatView& combat, const Camera& camera, double seconds);

private:
    bool seen_ = false;
    std::uint64_t player_shots_ = 0;
    double player_shot_at_ = -1;
};

}  // namespace client
