#include "app/map_modes.h"

#include "scenes/launch.h"
#include "progress/scene_names.h"
#include "scenes/level_maps.h"

namespace commando::driver {

namespace {

// Each launch goes straight into mission level `level`, on the map its place now holds.
void launch_into_level(SessionConfig& config, int level) {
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

}  // namespace

int check_maps(const CommandLine& line, std::ostream& out) {
    std::vector<MapCheck> checks;
    if (line.files.empty() && !line.map) checks = levels_folder_checks();
    if (line.map) checks.push_back(designer_map_check(*line.map, line.level, line.survival));
    for (const std::string& file : line.files) checks.push_back(designer_map_check(file, line.level, line.survival));
    const MapReport report = check_maps(checks);
    for (const std::string& text : report.lines) out << text << "\n";
    if (report.problems > 0) return 1;
    if (line.files.empty() && !line.map) out << "every map of " << combat::levels_directory().string() << " is sound";
    else out << (checks.size() == 1 ? "the map is sound" : "every map named is sound");
    if (report.warnings > 0) out << " (" << report.warnings << (report.warnings == 1 ? " warning)" : " warnings)");
    out << "\n";
    return 0;
}

void play_map_as_survival(SessionConfig& config, const std::filesystem::path& map) {
    use_survival_map_file(map);
    config.launcher = [launch = config.launcher](Device& device, const LaunchOptions& options) {
        survival_map();  // read before the game starts, as a level's map is
        std::unique_ptr<engine::World> world = launch(device, options);
        commando::play_survival_from_menu();
        return world;
    };
}

void play_map_as_own_mission(SessionConfig& config, const std::filesystem::path& map) {
    use_own_mission_file(map);
    launch_into_level(config, kOwnMissionLevel);
}

void play_map_as_level(SessionConfig& config, int level, const std::filesystem::path& map) {
    use_map_file(level, map);
    launch_into_level(config, level);
}

void reload_maps(engine::World& world, std::ostream& err) {
    try {
        reload_level_maps();
    } catch (const combat::MapError& e) {
        err << "commando: " << e.what() << "\n";
        return;
    }
    // Reached only when the maps were read without error. The level restarts to show them; other
    // scenes are left alone.
    if (world.active_scene() == scene_names::GamePlay) world.load_scene(scene_names::GamePlay);
}

}  // namespace commando::driver
