#include "app/map_modes.h"

#include "scenes/launch.h"
#include "progress/scene_names.h"
#include "scenes/level_maps.h"

namespace commando::driver {

int check_maps(std::ostream& out) {
    const std::vector<std::string> problems = map_problems();
    for (const std::string& line : problems) out << line << "\n";
    if (problems.empty()) out << "every map of " << combat::levels_directory().string() << " is sound\n";
    return problems.empty() ? 0 : 1;
}

void play_map_as_level(SessionConfig& config, int level, const std::filesystem::path& map) {
    use_map_file(level, map);
    config.launcher = [level, launch = config.launcher](Device& device, const LaunchOptions& options) {
        // The designer's map is read before the game starts: a broken one
        // is refused with its one line, before anything is shown.
        mission_map(level);
        std::unique_ptr<engine::World> world = launch(device, options);
        // The menu is awake: its own handler takes the player into the level, as the level button does.
        commando::play_level_from_menu(level);
        return world;
    };
}

void reload_maps(engine::World& world, std::ostream& err) {
    try {
        reload_level_maps();
    } catch (const combat::MapError& e) {
        err << "commando: " << e.what() << "\n";
        return;
    }
    if (world.active_scene() == scene_names::GamePlay) world.load_scene(scene_names::GamePlay);
}

}  // namespace commando::driver
