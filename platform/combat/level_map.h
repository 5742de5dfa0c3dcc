#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/math.h"

// A level map as a level designer edits it (a Tiled JSON map, .tmj): the
// ground and its walkable area, the solid boxes that stand on it, and the
// named places where the player, the enemies, the pick-ups, the objective
// and the survival spawns are. World axes: x east, z north, y up; metres.
namespace combat {

// A solid, axis-aligned box standing on the ground. Shots, bodies and sight
// stop at it; a box lower than eye height is cover one can fire over.
struct Obstacle {
    enum class Kind { Wall, Building, Crate, Cover };
    std::string name;
    Kind kind = Kind::Wall;
    double min_x = 0, min_z = 0, max_x = 0, max_z = 0;
    double height = 0;
};

// A named point on the ground (y is the ground height, 0 on every map).
struct MapSpot {
    std::string name;
    engine::Vec3 at;
};

// The objective of a vehicle level: the model the player plants a bomb on.
struct MapObjective {
    std::string name;   // the object's name in the scene: "Tank", "Helicopter", ...
    std::string model;  // how it looks: "tank", "helicopter", "missile", "cache"
    engine::Vec3 at;
    double radius = 3;  // its trigger reaches this far from its centre
};

struct LevelMap {
    std::string source;  // the file it came from, for messages
    std::string title;   // "Village", "Compound", ...
    int environment = 1; // 1 or 2: the env1 or env2 look (never a rule)

    // The walkable ground: a grid of square cells, cell (0, 0) at the
    // origin's corner; walkable[row * columns + column] is 1 where one can walk.
    double cell_size = 1;
    int columns = 0, rows = 0;
    double origin_x = 0, origin_z = 0;
    std::vector<std::uint8_t> walkable;

    std::vector<Obstacle> obstacles;
    engine::Vec3 player_spawn;
    // The way the player faces at the spawn: a compass heading in degrees
    // (0 looks north along +z, 90 east along +x).
    double player_facing = 0;
    // Each mission pack's five enemy posts, pack 0 first, and beside them
    // the way each guard faces at its post, a compass heading in degrees.
    std::vector<std::vector<engine::Vec3>> packs;
    std::vector<std::vector<double>> pack_facings;
    // Pick-ups: name "HealthPickup" or "GrenadePickup".
    std::vector<MapSpot> pickups;
    std::optional<MapObjective> objective;
    // Survival's wave spawn points, in order (EnemySpawn0, 1, ...).
    std::vector<engine::Vec3> enemy_spawns;

    // Whether the ground at (x, z) is walkable (outside the grid: no).
    bool walkable_at(double x, double z) const;
};

// What the level table expects of a map; the loader refuses a map that
// does not hold it.
struct MapExpectations {
    int packs = 0;               // mission: packs of five; survival: 0
    std::string objective;       // the objective's scene name, or empty
    int enemy_spawns = 0;        // survival: at least this many spawn points
    // A map that is a mission of its own: its packs (one or more, of five
    // each) and its objective (any the game knows, or none) are its own.
    bool own_mission = false;
};

// The most cells a map's side may have: far beyond any map a fight needs.
inline constexpr int kMaxMapSide = 4096;

// The deepest layer groups may nest: deeper is refused, never followed
// down into a stack that ends.
inline constexpr int kMaxGroupDepth = 64;

// The most packs a mission of its own may have.
inline constexpr int kMostOwnPacks = 16;

// A map that is missing, malformed or inconsistent: what() is one line,
// "FILE: OBJECT: what is wrong".
class MapError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads and checks a map file (Tiled's JSON or its XML, .tmx); throws
// MapError. The tilesets and templates it names are read relative to it
// and must lie inside `root` (by default levels_directory()); an empty
// root lets them lie anywhere, as a designer's own map's may.
LevelMap load_level_map(const std::filesystem::path& file, const MapExpectations& expect);
LevelMap load_level_map(const std::filesystem::path& file, const MapExpectations& expect,
                        const std::filesystem::path& root);
// The same from bytes already read (`source` names them in messages); such
// a map can name no other file.
LevelMap parse_level_map(const std::string& bytes, const std::string& source, const MapExpectations& expect);

// Where the maps live: the levels folder of engine::data_directory().
std::filesystem::path levels_directory();

}  // namespace combat
