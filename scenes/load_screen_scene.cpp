// The load screen: shown by the load-screen service while the next scene loads.
#include <string>

#include "platform/engine/widgets.h"
#include "progress/scene_names.h"
#include "scenes/scenes.h"

namespace commando {

namespace {

void build_load_screen(engine::World& world) {
    engine::GameObject& panel = world.create_object("LoadScreen");
    panel.add_component<engine::RectTransform>(engine::Rect{0, 0, engine::kCanvasWidth, engine::kCanvasHeight},
                                               "Loading...");
}

}  // namespace

void register_load_screen_scene(engine::World& world) {
    world.register_scene(std::string(scene_names::LoadScreen), build_load_screen);
}

}  // namespace commando
