#include "progress/scene_names.h"
#include "scenes/scenes.h"

namespace commando {

void register_gameplay_scene(engine::World& world) {
    world.register_scene(std::string(scene_names::GamePlay), [](engine::World& w) { w.create_object("GamePlay"); });
}

}  // namespace commando
