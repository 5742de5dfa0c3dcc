#pragma once

#include "platform/engine/game_object.h"
#include "platform/engine/world.h"

namespace commando {

// One step of a timed reveal: play, from its start, the audio source of the
// active scene object named "M4_Fire" (looked up afresh at every step, silent
// when there is none), then show the object.
void reveal(engine::World& world, const engine::ObjectRef& object);

}  // namespace commando
