#pragma once

#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/world.h"

namespace commando {

// One step of a timed reveal: wait, then reveal the object.
struct RevealStep {
    double pause_before;  // game seconds
    engine::ObjectRef object;
};

// The body of a reveal sequence (the menu's buttons, mode buttons, store
// cards): each step waits its pause in game time, then plays the reveal sound
// and shows its object. Start it under the sequence's own name.
engine::Sequence timed_reveal(engine::World& world, std::vector<RevealStep> steps);

}  // namespace commando
