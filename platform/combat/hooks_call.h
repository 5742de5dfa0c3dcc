#pragma once

#include <functional>
#include <utility>

#include "platform/combat/combat_kit.h"

// Inside the kit: reaching the hooks of the launch's kit. A world without a
// kit, or a hook left empty, makes the call do nothing.
namespace combat {

inline const GameHooks* hooks_of(engine::World& world) {
    const CombatKit* kit = world.service<CombatKit>();
    return kit ? &kit->hooks : nullptr;
}

template <class Hook, class... Args>
void call_hook(engine::World& world, Hook GameHooks::*hook, Args&&... args) {
    if (const GameHooks* hooks = hooks_of(world); hooks && hooks->*hook) (hooks->*hook)(std::forward<Args>(args)...);
}

}  // namespace combat
