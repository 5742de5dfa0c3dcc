#pragma once

#include "platform/engine/world.h"

namespace combat {

// Whether a living enemy is in the player's sights now: the held weapon's
// shot along the aim, with no spread, would strike one before a wall.
// False without a player or a weapon that fires.
bool enemy_in_sights(engine::World& world);

}  // namespace combat
