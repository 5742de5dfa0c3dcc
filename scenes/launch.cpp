#include "scenes/launch.h"

#include "progress/cross_scene_flags.h"
#include "progress/scene_names.h"
#include "scenes/scenes.h"
#include "scenes/services_setup.h"
#include "transitions/hud_counters.h"

namespace commando {

namespace {

std::unique_ptr<engine::PrefsStore> open_store(Device& device) {
    return std::make_unique<engine::PrefsStore>(std::make_unique<engine::MemoryPrefsBackend>(device.memory_prefs));
}

void register_scenes(engine::World& world) {
    register_main_menu_scene(world);
    register_load_screen_scene(world);
    register_gameplay_scene(world);
}

}  // namespace

std::unique_ptr<engine::World> launch(Device& device, const LaunchOptions& options) {
    reset_cross_scene_flags();
    reset_hud_counters();
    engine::WorldConfig config;
    config.store = open_store(device);
    config.seed = options.seed;
    config.platform_name = options.platform_name;
    config.launch_urls = options.launch_urls;
    auto world = std::make_unique<engine::World>(std::move(config));
    if (options.log_to_stderr) world->log().add_sink(engine::stderr_log_sink());
    attach_services(*world, device, options);
    register_scenes(*world);
    world->load_scene_now(scene_names::kStartScene);
    return world;
}

void exit_orderly(engine::World& world) { world.store().flush(); }

}  // namespace commando
