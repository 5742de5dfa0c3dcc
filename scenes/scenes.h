#pragma once

#include "platform/engine/world.h"

namespace commando {

// Each scene registers its builder under its name.
void register_main_menu_scene(engine::World& world);
void register_load_screen_scene(engine::World& world);
void register_gameplay_scene(engine::World& world);

}  // namespace commando
