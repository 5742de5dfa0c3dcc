/*
 * Hands the scene name to the World's load-screen service; without one the request is dropped and
 * nothing is logged.
 */
#include "progress/scene_change.h"

#include "platform/services/load_screen.h"
#include "progress/scene_names.h"

namespace commando {

void change_scene(engine::World& world, std::string_view scene) {
    if (auto* loader = world.service<services::LoadScreenService>())
        loader->load_scene(scene, /*manual_activation=*/false, scene_names::LoadScreen);
}

}  // namespace commando
