#include "progress/scene_names.h"
#include "scenes/scenes.h"

namespace commando {

void register_main_menu_scene(engine::World& world) {
    world.register_scene(std::string(scene_names::Main_Menu), [](engine::World& w) { w.create_object("Main_Menu"); });
}

}  // namespace commando
