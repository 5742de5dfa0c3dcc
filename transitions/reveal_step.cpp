/*
 * Restarts the sound before showing the object; a missing sound object or audio source doesn't
 * stop the reveal.
 */
#include "transitions/reveal_step.h"

#include "platform/engine/widgets.h"

namespace commando {

void reveal(engine::World& world, const engine::ObjectRef& object) {
    if (engine::GameObject* fire = world.find("M4_Fire"))
        if (auto* source = fire->get_component<engine::AudioSource>()) source->play_from_start();
    engine::show(object);
}

}  // namespace commando
