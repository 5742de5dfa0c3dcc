#pragma once

#include <string_view>

#include "platform/engine/world.h"

namespace commando {

// Every scene change of the game: through the load-screen service, behind the
// "LoadScreen" scene, starting by itself once loaded. Skipped when the launch
// has no load-screen service.
void change_scene(engine::World& world, std::string_view scene);

}  // namespace commando
