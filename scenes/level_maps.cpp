#include "scenes/level_maps.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace commando {

namespace {

// The maps as read, and the designer's files that take a level's place.
struct MapShelf {
    std::mutex mutex;
    std::optional<LevelMaps> maps;
    std::map<int, std::filesystem::path> files;
};

MapShelf& shelf() {
    static MapShelf s;
    return s;
}

std::filesystem::path file_of(const MapShelf& s, const std::filesystem::path& dir, int level) {
    const auto given = s.files.find(level);
    return given != s.files.end() ? given->second : dir / map_file_of(level);
}

// One map to read: its file and what its level expects of it.
struct MapJob {
    std::filesystem::path file;
    combat::MapExpectations expect;
};

using LoadedMap = std::shared_ptr<const combat::LevelMap>;

// Reads the maps side by side on a few threads where there are threads
// (the web build has none): the launch waits for the slowest share, not the
// sum. Each map's result or error keeps its place, so the error reported is
// the first in level order, as reading them one after another would find.
std::vector<LoadedMap> load_in_order(const std::vector<MapJob>& jobs, const std::filesystem::path& dir) {
    std::vector<LoadedMap> maps(jobs.size());
    std::vector<std::exception_ptr> errors(jobs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
            try {
                maps[i] = std::make_shared<const combat::LevelMap>(
                    combat::load_level_map(jobs[i].file, jobs[i].expect, dir));
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
#ifdef __EMSCRIPTEN__
    work();
#else
    constexpr unsigned kMostThreads = 4;
    const unsigned helpers = std::min({kMostThreads, std::max(1U, std::thread::hardware_concurrency()),
                                       static_cast<unsigned>(jobs.size())}) - 1;
    std::vector<std::jthread> threads;
    for (unsigned t = 0; t < helpers; ++t) threads.emplace_back(work);
    work();
    threads.clear();  // joins
#endif
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    return maps;
}

LevelMaps load_all(const MapShelf& s) {
    const std::filesystem::path dir = combat::levels_directory();
    std::vector<MapJob> jobs;
    for (const LevelData& level : mission_levels()) jobs.push_back({file_of(s, dir, level.number), expectations_of(level)});
    jobs.push_back({dir / kSurvivalMapFile, survival_expectations()});
    std::vector<LoadedMap> loaded = load_in_order(jobs, dir);
    LevelMaps maps;
    maps.survival = std::move(loaded.back());
    loaded.pop_back();
    maps.missions = std::move(loaded);
    return maps;
}

}  // namespace

const LevelMaps& level_maps() {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    // A throwing load leaves the shelf empty, so a later call reads again.
    if (!s.maps) s.maps = load_all(s);
    return *s.maps;
}

void reload_level_maps() {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    LevelMaps fresh = load_all(s);  // throws before anything changes
    s.maps = std::move(fresh);
}

void use_map_file(int level, const std::filesystem::path& file) {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    s.files[level] = file;
    s.maps.reset();
}

std::vector<std::string> map_problems() {
    const std::filesystem::path dir = combat::levels_directory();
    std::vector<std::string> problems;
    const auto check = [&](const std::filesystem::path& file, const combat::MapExpectations& expect) {
        try {
            combat::load_level_map(file, expect, dir);
        } catch (const combat::MapError& e) {
            problems.emplace_back(e.what());
        }
    };
    for (const LevelData& level : mission_levels()) check(dir / map_file_of(level.number), expectations_of(level));
    check(dir / kSurvivalMapFile, survival_expectations());
    return problems;
}

std::string map_file_of(int level) {    char name[16];
    std::snprintf(name, sizeof name, "level%02d.tmj", level);
    return name;
}

combat::MapExpectations expectations_of(const LevelData& level) {
    return {level.packs, std::string(level.vehicle), 0};
}

combat::MapExpectations survival_expectations() {
    return {0, {}, kSurvivalWaveSpawns};
}

}  // namespace commando
