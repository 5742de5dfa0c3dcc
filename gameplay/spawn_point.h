#pragma once

#include "platform/engine/game_object.h"

namespace commando {

// Moves an object to a spawn point's position, then gives it the spawn
// point's rotation. Nothing happens when either is missing.
inline void move_to_spawn(const engine::ObjectRef& object, const engine::ObjectRef& spawn) {
    engine::GameObject* o = object.get();
    const engine::GameObject* s = spawn.get();
    if (!o || !s) return;
    o->position = s->position;
    o->rotation = s->rotation;
}

}  // namespace commando
