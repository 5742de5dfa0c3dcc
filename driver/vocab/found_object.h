#pragma once

#include <string>

#include "driver/lang/paths.h"
#include "driver/run/outcome.h"
#include "platform/engine/world.h"
#include "platform/engine/game_object.h"

namespace commando::driver {

// What a command or an expectation does to the object at a path: `act` on
// it, or a failure that names `expected` and what was missing on the way.
template <class Act>
Outcome on_found_object(engine::World& world, const PathSpec& path, const std::string& expected, Act act) {
    const ObjectLookup found = resolve_object(world, path);
    if (!found.object) return Outcome::fail(expected, found.missing);
    return act(*found.object);
}

// The same for a component on that object; `none` is the failure's got
// when the object has no such component.
template <class Component, class Act>
Outcome on_found_component(engine::World& world, const PathSpec& path, const std::string& expected, const std::string& none,
                           Act act) {
    return on_found_object(world, path, expected, [&](engine::GameObject& o) {
        auto* component = o.get_component<Component>();
        return component ? act(*component) : Outcome::fail(expected, none);
    });
}

}  // namespace commando::driver
