#include "scenes/level_maps.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/combat/level_map_warnings.h"

namespace commando {

namespace {

// The maps read so far (a level's slot stays empty until its map is first
// needed), and the designer's files that take a level's place.
struct MapShelf {
    std::mutex mutex;
    LevelMaps maps;
    std::map<int, std::filesystem::path> files;
    std::filesystem::path survival_file;
    bool own_mission = false;  // the file of kOwnMissionLevel is a mission of its own
};

MapShelf& shelf() {
    static MapShelf s;
    return s;
}

std::filesystem::path file_of(const MapShelf& s, const std::filesystem::path& dir, int level) {
    const auto given = s.files.find(level);
    return given != s.files.end() ? given->second : shipped_map(dir, map_file_of(level));
}

// One map to read: its file, what its level expects of it, and the folder
// its tilesets must lie in (none for a designer's file).
struct MapJob {
    std::filesystem::path file;
    combat::MapExpectations expect;
    std::filesystem::path root;
};

using LoadedMap = std::shared_ptr<const combat::LevelMap>;

LoadedMap load_one(const MapJob& job) {
    return std::make_shared<const combat::LevelMap>(combat::load_level_map(job.file, job.expect, job.root));
}

// Reads the maps side by side on a few threads where there are threads
// (the web build has none): the caller waits for the slowest share, not the
// sum. Each map's result or error keeps its place, so the error reported is
// the first in level order, as reading them one after another would find.
std::vector<LoadedMap> load_in_order(const std::vector<MapJob>& jobs) {
    std::vector<LoadedMap> maps(jobs.size());
    std::vector<std::exception_ptr> errors(jobs.size());
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next.fetch_add(1); i < jobs.size(); i = next.fetch_add(1)) {
            try {
                maps[i] = load_one(jobs[i]);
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

MapJob mission_job(const MapShelf& s, const std::filesystem::path& dir, int level) {
    const bool given = s.files.count(level) != 0;
    const bool own = s.own_mission && level == kOwnMissionLevel;
    return {file_of(s, dir, level),
            own ? own_mission_expectations() : expectations_of(mission_levels()[static_cast<std::size_t>(level - 1)]),
            given ? std::filesystem::path() : dir};
}

MapJob survival_job(const MapShelf& s, const std::filesystem::path& dir) {
    if (!s.survival_file.empty()) return {s.survival_file, survival_expectations(), {}};
    return {shipped_map(dir, kSurvivalMapFile), survival_expectations(), dir};
}

// Reads the maps whose slots are empty (every one with `all`) and fills
// them only when all of those read: a broken one changes nothing.
void fill(MapShelf& s, bool all) {
    const std::filesystem::path dir = combat::levels_directory();
    const std::size_t levels = mission_levels().size();
    s.maps.missions.resize(levels);
    std::vector<MapJob> jobs;
    std::vector<LoadedMap*> slots;
    for (std::size_t k = 0; k < levels; ++k)
        if (all || !s.maps.missions[k]) {
            jobs.push_back(mission_job(s, dir, static_cast<int>(k + 1)));
            slots.push_back(&s.maps.missions[k]);
        }
    if (all || !s.maps.survival) {
        jobs.push_back(survival_job(s, dir));
        slots.push_back(&s.maps.survival);
    }
    if (jobs.empty()) return;
    std::vector<LoadedMap> loaded = load_in_order(jobs);
    for (std::size_t i = 0; i < slots.size(); ++i) *slots[i] = std::move(loaded[i]);
}

}  // namespace

const LevelMaps& level_maps() {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    fill(s, false);
    return s.maps;
}

std::shared_ptr<const combat::LevelMap> mission_map(int level) {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    s.maps.missions.resize(mission_levels().size());
    LoadedMap& slot = s.maps.missions.at(static_cast<std::size_t>(level - 1));
    // A throwing read leaves the slot empty, so a later call reads again.
    if (!slot) {
        const std::filesystem::path dir = combat::levels_directory();
        slot = load_one(mission_job(s, dir, level));
    }
    return slot;
}

std::shared_ptr<const combat::LevelMap> survival_map() {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    if (!s.maps.survival) {
        const std::filesystem::path dir = combat::levels_directory();
        s.maps.survival = load_one(survival_job(s, dir));
    }
    return s.maps.survival;
}

void reload_level_maps() {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    fill(s, true);  // throws before anything changes
}

void use_map_file(int level, const std::filesystem::path& file) {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    s.files[level] = file;
    if (level == kOwnMissionLevel) s.own_mission = false;  // the level's own rules, until told otherwise
    s.maps.missions.resize(mission_levels().size());
    if (level >= 1 && static_cast<std::size_t>(level) <= s.maps.missions.size())
        s.maps.missions[static_cast<std::size_t>(level - 1)].reset();
}

void use_survival_map_file(const std::filesystem::path& file) {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    s.survival_file = file;
    s.maps.survival.reset();
}

void use_own_mission_file(const std::filesystem::path& file) {
    use_map_file(kOwnMissionLevel, file);
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    s.own_mission = true;
}

bool plays_own_mission(int level) {
    MapShelf& s = shelf();
    const std::lock_guard lock(s.mutex);
    return s.own_mission && level == kOwnMissionLevel;
}

int level_of_objective(const std::string& objective) {
    for (const LevelData& level : mission_levels())
        if (!level.vehicle.empty() && level.vehicle == objective) return level.number;
    return 0;
}

MapReport check_maps(const std::vector<MapCheck>& checks) {
    MapReport report;
    for (const MapCheck& check : checks) {
        try {
            const combat::LevelMap map = combat::load_level_map(check.file, check.expect, check.root);
            for (std::string& line : combat::map_warnings(map)) {
                report.lines.push_back(std::move(line));
                ++report.warnings;
            }
        } catch (const combat::MapError& e) {
            report.lines.emplace_back(e.what());
            ++report.problems;
        }
    }
    return report;
}

std::vector<MapCheck> levels_folder_checks() {
    const std::filesystem::path dir = combat::levels_directory();
    std::vector<MapCheck> checks;
    std::set<std::filesystem::path> known;
    for (const LevelData& level : mission_levels()) {
        checks.push_back({shipped_map(dir, map_file_of(level.number)), expectations_of(level), dir});
        known.insert(checks.back().file);
    }
    checks.push_back({shipped_map(dir, kSurvivalMapFile), survival_expectations(), dir});
    known.insert(checks.back().file);
    // A designer's map saved beside the levels' is checked too, rather than passed over in silence.
    std::vector<std::filesystem::path> others;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::filesystem::path& file = entry.path();
        const std::string ext = file.extension().string();
        if ((ext == ".tmj" || ext == ".tmx") && !known.count(file)) others.push_back(file);
    }
    std::sort(others.begin(), others.end());
    for (const std::filesystem::path& file : others) checks.push_back({file, own_mission_expectations(), dir});
    return checks;
}

MapCheck designer_map_check(const std::filesystem::path& file, std::optional<int> level, bool survival) {
    if (survival) return {file, survival_expectations(), {}};
    if (level) return {file, expectations_of(mission_levels()[static_cast<std::size_t>(*level - 1)]), {}};
    return {file, own_mission_expectations(), {}};
}

std::filesystem::path shipped_map(const std::filesystem::path& dir, const std::string& name) {
    const std::filesystem::path json = dir / name;
    std::filesystem::path xml = json;
    xml.replace_extension(".tmx");
    std::error_code error;
    return !std::filesystem::exists(json, error) && std::filesystem::exists(xml, error) ? xml : json;
}

std::string map_file_of(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "level%02d.tmj", level);
    return name;
}

combat::MapExpectations expectations_of(const LevelData& level) {
    // The last number counts wave spawns, so it is 0 for a mission: level 3 gives 3, "Tank", 0.
    return {level.packs, std::string(level.vehicle), 0};
}

combat::MapExpectations survival_expectations() {
    return {0, {}, kSurvivalWaveSpawns};
}

combat::MapExpectations own_mission_expectations() {
    combat::MapExpectations expect;
    expect.own_mission = true;
    return expect;
}

}  // namespace commando
