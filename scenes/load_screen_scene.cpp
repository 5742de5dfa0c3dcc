#include "progress/scene_names.h"
#include "scenes/scenes.h"

namespace commando {

void register_load_screen_scene(engine::World& world) {
    world.register_scene(std::string(scene_names::LoadScreen), [](engine::World& w) { w.create_object("LoadScreen"); });
}

}  // namespace commando
