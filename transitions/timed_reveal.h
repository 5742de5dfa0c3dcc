#pragma once

#include <functional>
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

// The body of a reveal sequence (the menu's buttons, mode buttons and store
// cards, the result screens): each step waits its pause in game time, then
// plays the reveal sound and shows its object; after_last, when given, runs
// right after the last step, still inside the sequence. Start it under the
// sequence's own name.
engine::Sequence timed_reveal(engine::World& world, std::vector<RevealStep> steps,
                              std::function<void()> after_last = {});

}  // namespace commando
