// Makes the site's level maps: every map of a levels folder (.tmj or .tmx,
// in any form Tiled saves) written as a self-contained .tmj of the same
// name, the form the web build reads. Run by the web build with the
// desktop's map code, so the site plays whatever the desktop plays.
//
//     commando_flatten_maps LEVELS_DIR OUT_DIR
//
// One line on standard error and exit status 1 for a map that cannot be made so.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "platform/combat/level_map.h"
#include "platform/combat/self_contained_map.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: commando_flatten_maps LEVELS_DIR OUT_DIR\n";
        return 2;
    }
    const std::filesystem::path in = argv[1], out = argv[2];
    std::error_code error;
    std::filesystem::create_directories(out, error);
    std::set<std::filesystem::path> written;
    for (const auto& entry : std::filesystem::directory_iterator(in, error)) {
        const std::filesystem::path& file = entry.path();
        const std::string ext = file.extension().string();
        if (ext != ".tmj" && ext != ".tmx") continue;
        std::filesystem::path target = out / file.filename();
        target.replace_extension(".tmj");
        // A map saved both ways: the .tmj is the level's, as the game itself finds it.
        if (ext == ".tmx" && std::filesystem::exists(in / target.filename(), error)) continue;
        try {
            const std::string text = combat::self_contained_map(file).dump();
            std::ofstream stream(target, std::ios::binary | std::ios::trunc);
            stream << text << "\n";
            if (!stream.flush()) {
                std::cerr << "commando_flatten_maps: " << target.string() << ": cannot be written\n";
                return 1;
            }
        } catch (const combat::MapError& e) {
            std::cerr << "commando_flatten_maps: " << e.what() << "\n";
            return 1;
        }
        written.insert(target);
    }
    if (error) {
        std::cerr << "commando_flatten_maps: " << in.string() << ": " << error.message() << "\n";
        return 1;
    }
    // A map taken out of the folder leaves the site too.
    for (const auto& entry : std::filesystem::directory_iterator(out, error))
        if (entry.path().extension() == ".tmj" && !written.count(entry.path())) std::filesystem::remove(entry.path(), error);
    return 0;
}
