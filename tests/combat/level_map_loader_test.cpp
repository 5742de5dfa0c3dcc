// The Tiled map loader: what it reads from a map, and every way a map is
// refused with one line naming the file, the object and the fault.
#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/combat/level_map.h"

namespace {

using Json = nlohmann::json;
using combat::MapError;
using combat::MapExpectations;

constexpr int kTile = 16;
constexpr int kWidth = 30, kHeight = 40;  // cells of a metre

// Tiled pixels for a world point on the small map (y runs down from the north edge).
double px(double x) { return x * kTile; }
double py(double z) { return (kHeight - z) * kTile; }

// A list of one JSON value is spelled Json::array({...}): braces around a
// single json are a copy of it for Clang and a one-element array for GCC.
Json property(const char* name, const char* type, Json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

Json point(int id, const char* type, const char* name, double x, double z) {
    return {{"id", id}, {"name", name}, {"type", type}, {"point", true}, {"x", px(x)}, {"y", py(z)},
            {"width", 0}, {"height", 0}, {"rotation", 0}};
}

Json box(int id, const char* type, const char* name, double x0, double z0, double x1, double z1, double height) {
    return {{"id", id}, {"name", name}, {"type", type}, {"x", px(x0)}, {"y", py(z1)}, {"width", (x1 - x0) * kTile},
            {"height", (z1 - z0) * kTile}, {"rotation", 0}, {"properties", Json::array({property("height", "float", height)})}};
}

Json layer(const char* name, Json objects) {
    return {{"name", name}, {"type", "objectgroup"}, {"objects", std::move(objects)}};
}

// A small valid yard, 30 by 40 m: a spawn in the south, a barn, two packs
// north of it (pack 0 on its layer, pack 1 on each enemy), a tank and two
// pick-ups; tile 2 is water, not walkable, in one corner.
Json small_map() {
    std::vector<int> ground(kWidth * kHeight, 1);
    ground[0] = 2;  // the north-west cell
    Json pack0 = Json::array(), pack1 = Json::array();
    for (int e = 0; e < 5; ++e) {
        pack0.push_back(point(10 + e, "Enemy", "Guard", 5 + 5 * e, 22));
        Json enemy = point(20 + e, "Enemy", "Sentry", 5 + 5 * e, 32);
        enemy["properties"] = Json::array({property("pack", "int", 1)});
        pack1.push_back(enemy);
    }
    Json spawn = point(2, "PlayerSpawn", "PlayerSpawn", 15, 4);
    spawn["properties"] = Json::array({property("facing", "float", 90)});
    Json pack0_layer = layer("EnemiesPack0", pack0);
    pack0_layer["properties"] = Json::array({property("pack", "int", 0)});
    return {
        {"type", "map"}, {"orientation", "orthogonal"}, {"infinite", false}, {"width", kWidth}, {"height", kHeight},
        {"tilewidth", kTile}, {"tileheight", kTile},
        {"properties", {property("title", "string", "Yard"), property("environment", "int", 2)}},
        {"tilesets",
         {{{"firstgid", 1}, {"name", "ground"}, {"tilecount", 2},
           {"tiles", {{{"id", 1}, {"properties", Json::array({property("walkable", "bool", false)})}}}}}}},
        {"layers",
         {{{"name", "Ground"}, {"type", "tilelayer"}, {"width", kWidth}, {"height", kHeight}, {"data", ground}},
          layer("Walls", {box(3, "building", "Barn", 10, 10, 20, 16, 5), box(4, "cover", "Sandbags", 3, 24, 7, 24.6, 1.1)}),
          layer("Player", Json::array({spawn})), pack0_layer, layer("Pack 1", pack1),
          layer("Things", {point(30, "HealthPickup", "", 12, 6), point(31, "GrenadePickup", "", 18, 6),
                           point(32, "Objective", "Tank", 15, 37)})}},
    };
}

const MapExpectations kYard{2, "Tank", 0};

Json& objects_of(Json& map, const char* layer_name) {
    for (Json& l : map["layers"])
        if (l["name"] == layer_name) return l["objects"];
    throw std::logic_error(layer_name);
}

std::string refusal(const std::string& bytes, const MapExpectations& expect = kYard) {
    try {
        combat::parse_level_map(bytes, "yard.tmj", expect);
    } catch (const MapError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(LevelMapLoader, ReadsTiledPixelsAsWorldMetres) {
    const combat::LevelMap map = combat::parse_level_map(small_map().dump(), "yard.tmj", kYard);
    EXPECT_EQ(map.title, "Yard");
    EXPECT_EQ(map.environment, 2);
    EXPECT_EQ(map.columns, kWidth);
    EXPECT_EQ(map.rows, kHeight);
    EXPECT_EQ(map.player_spawn, (engine::Vec3{15, 0, 4}));
    EXPECT_EQ(map.player_facing, 90);
    // Tiled's first row is the north edge: the water tile lies at the north-west corner.
    EXPECT_FALSE(map.walkable_at(0.5, kHeight - 0.5));
    EXPECT_TRUE(map.walkable_at(0.5, 0.5));
    EXPECT_FALSE(map.walkable_at(-0.5, 0.5));
    ASSERT_EQ(map.obstacles.size(), 2u);
    const combat::Obstacle& barn = map.obstacles[0];
    EXPECT_EQ(barn.name, "Barn");
    EXPECT_EQ(barn.kind, combat::Obstacle::Kind::Building);
    EXPECT_DOUBLE_EQ(barn.min_x, 10);
    EXPECT_DOUBLE_EQ(barn.max_x, 20);
    EXPECT_DOUBLE_EQ(barn.min_z, 10);
    EXPECT_DOUBLE_EQ(barn.max_z, 16);
    EXPECT_DOUBLE_EQ(barn.height, 5);
    EXPECT_EQ(map.obstacles[1].kind, combat::Obstacle::Kind::Cover);
    ASSERT_EQ(map.packs.size(), 2u);
    EXPECT_EQ(map.packs[0][4], (engine::Vec3{25, 0, 22}));  // pack from the layer
    EXPECT_EQ(map.packs[1][0], (engine::Vec3{5, 0, 32}));   // pack from the object
    ASSERT_EQ(map.pickups.size(), 2u);
    EXPECT_EQ(map.pickups[0].name, "HealthPickup");
    ASSERT_TRUE(map.objective.has_value());
    EXPECT_EQ(map.objective->name, "Tank");
    EXPECT_EQ(map.objective->model, "tank");
    EXPECT_EQ(map.objective->at, (engine::Vec3{15, 0, 37}));
    EXPECT_TRUE(map.enemy_spawns.empty());
}

// A guard faces its "facing" property, else its rotation (Tiled turns
// clockwise, as a compass heading does), else north.
TEST(LevelMapLoader, GuardsFaceTheirPropertyOrTheirRotation) {
    Json doc = small_map();
    Json& pack0 = objects_of(doc, "EnemiesPack0");
    pack0[1]["rotation"] = 135;
    pack0[2]["properties"] = Json::array({property("facing", "float", -90)});
    pack0[3]["rotation"] = 45;
    pack0[3]["properties"] = Json::array({property("facing", "int", 180)});
    const combat::LevelMap map = combat::parse_level_map(doc.dump(), "yard.tmj", kYard);
    ASSERT_EQ(map.pack_facings.size(), 2u);
    EXPECT_EQ(map.pack_facings[0], (std::vector<double>{0, 135, -90, 180, 0}));
    EXPECT_EQ(map.pack_facings[1].size(), 5u);
    pack0[0]["properties"] = Json::array({property("facing", "string", "north")});
    EXPECT_EQ(refusal(doc.dump()), "yard.tmj: Enemy \"Guard\" (id 10): property \"facing\" is not a number");
}

// The map properties cell_size and origin_x/origin_z scale and move the whole map.
TEST(LevelMapLoader, CellSizeAndOriginPlaceTheGrid) {
    Json doc = small_map();
    doc["properties"].push_back(property("cell_size", "float", 0.5));
    doc["properties"].push_back(property("origin_x", "float", -10));
    doc["properties"].push_back(property("origin_z", "float", 4));
    const combat::LevelMap map = combat::parse_level_map(doc.dump(), "yard.tmj", kYard);
    EXPECT_EQ(map.player_spawn, (engine::Vec3{-10 + 15 * 0.5, 0, 4 + 4 * 0.5}));
    EXPECT_DOUBLE_EQ(map.obstacles[0].min_x, -5);
    EXPECT_DOUBLE_EQ(map.obstacles[0].max_z, 12);
    EXPECT_FALSE(map.walkable_at(-9.8, 4 + kHeight * 0.5 - 0.2));  // the water cell, now half a metre wide
    EXPECT_TRUE(map.walkable_at(-9.3, 4 + kHeight * 0.5 - 0.2));
}

// A gap a body of 0.4 m fits through is a way; a narrower one is a wall.
TEST(LevelMapLoader, ReachIsWalkedWithABodysWidth) {
    const auto fence_with_gap = [](double gap) {
        Json map = small_map();
        // A fence across the map north of the barn, open over [12, 12 + gap].
        objects_of(map, "Walls").push_back(box(40, "wall", "Fence", 0, 18, 12, 18.5, 2));
        objects_of(map, "Walls").push_back(box(41, "wall", "Fence", 12 + gap, 18, 30, 18.5, 2));
        return refusal(map.dump());
    };
    EXPECT_EQ(fence_with_gap(0.95), "(accepted)");
    EXPECT_EQ(fence_with_gap(0.7),
              "yard.tmj: Enemy \"Guard\" (id 10): cannot be reached on foot from the player spawn");
}

struct Refusal {
    const char* name;
    std::function<std::string()> bytes;
    std::string expected;  // the whole line
    MapExpectations expect = kYard;
};

std::function<std::string()> edited(std::function<void(Json&)> edit) {
    return [edit] {
        Json map = small_map();
        edit(map);
        return map.dump();
    };
}

std::function<std::string()> text(std::string bytes) {
    return [bytes] { return bytes; };
}

TEST(LevelMapLoader, RefusesABrokenMapWithOneLineNamingFileObjectAndFault) {
    const Refusal cases[] = {
        {"truncated JSON", text("{\"type\": \"map\""),
         "yard.tmj: map: not valid JSON: parse error at line 1, column 15: syntax error while parsing object - "
         "unexpected end of input; expected '}'"},
        {"not an object", text("[1, 2]"), "yard.tmj: map: is not a JSON object"},
        {"isometric", edited([](Json& m) { m["orientation"] = "isometric"; }), "yard.tmj: map: must be orthogonal"},
        {"infinite", edited([](Json& m) { m["infinite"] = true; }),
         "yard.tmj: map: must not be infinite (uncheck Infinite in Map Properties)"},
        {"width a string", edited([](Json& m) { m["width"] = "30"; }), "yard.tmj: map: \"width\" is not a whole number"},
        {"huge", edited([](Json& m) { m["width"] = 1 << 20; }), "yard.tmj: map: \"width\" must be 1 to 4096"},
        {"oblong tiles", edited([](Json& m) { m["tileheight"] = 8; }),
         "yard.tmj: map: tiles must be square (tilewidth equal to tileheight, above 0)"},
        {"no title", edited([](Json& m) { m["properties"].erase(0); }),
         "yard.tmj: map: needs a string property \"title\""},
        {"environment 3", edited([](Json& m) { m["properties"][1]["value"] = 3; }),
         "yard.tmj: map: needs an int property \"environment\" of 1 or 2"},
        {"external tileset", edited([](Json& m) { m["tilesets"][0] = {{"firstgid", 1}, {"source", "ground.tsj"}}; }),
         "yard.tmj: tileset \"ground.tsj\": is external; embed it in the map"},
        {"no ground layer", edited([](Json& m) { m["layers"][0]["name"] = "Floor"; }),
         "yard.tmj: map: has no tile layer \"Ground\""},
        {"ground short", edited([](Json& m) { m["layers"][0]["data"].erase(0); }),
         "yard.tmj: layer \"Ground\": has 1199 tiles, the map 1200"},
        {"base64 ground", edited([](Json& m) { m["layers"][0]["encoding"] = "base64"; }),
         "yard.tmj: layer \"Ground\": store it as CSV (Map Properties: Tile Layer Format)"},
        {"tile of no tileset", edited([](Json& m) { m["layers"][0]["data"][5] = 9; }),
         "yard.tmj: layer \"Ground\": the tile at column 5, row 0 belongs to no tileset"},
        {"layers not a list", edited([](Json& m) { m["layers"] = Json::object(); }),
         "yard.tmj: map: \"layers\" is not an array"},
        {"position a string", edited([](Json& m) { objects_of(m, "EnemiesPack0")[0]["x"] = "ten"; }),
         "yard.tmj: Enemy \"Guard\" (id 10): \"x\" is not a number"},
        {"negative tile", edited([](Json& m) { m["layers"][0]["data"][kWidth + 7] = -1; }),
         "yard.tmj: layer \"Ground\": the tile at column 7, row 1 is not a tile number"},
        {"no spawn", edited([](Json& m) { objects_of(m, "Player").clear(); }), "yard.tmj: map: has no PlayerSpawn point"},
        {"two spawns", edited([](Json& m) { objects_of(m, "Player").push_back(point(50, "PlayerSpawn", "", 5, 5)); }),
         "yard.tmj: PlayerSpawn (id 50): a map has one PlayerSpawn only"},
        {"unknown class", edited([](Json& m) { objects_of(m, "Things").push_back(point(51, "tree", "Oak", 5, 5)); }),
         "yard.tmj: tree \"Oak\" (id 51): unknown class \"tree\" (wall, building, crate, cover, PlayerSpawn, Enemy, "
         "HealthPickup, GrenadePickup, Objective, EnemySpawn)"},
        {"box without height", edited([](Json& m) { objects_of(m, "Walls")[0].erase("properties"); }),
         "yard.tmj: building \"Barn\" (id 3): needs a float property \"height\" in metres"},
        {"rotated box", edited([](Json& m) { objects_of(m, "Walls")[0]["rotation"] = 30; }),
         "yard.tmj: building \"Barn\" (id 3): must not be rotated"},
        {"box off the map", edited([](Json& m) { objects_of(m, "Walls")[0]["x"] = px(25); }),
         "yard.tmj: \"Barn\": reaches outside the map"},
        {"pack of four", edited([](Json& m) { objects_of(m, "Pack 1").erase(4); }),
         "yard.tmj: pack 1: has 4 enemies, a pack needs exactly 5"},
        {"pack of six", edited([](Json& m) { objects_of(m, "EnemiesPack0").push_back(point(52, "Enemy", "Extra", 2, 28)); }),
         "yard.tmj: pack 0: has 6 enemies, a pack needs exactly 5"},
        {"too few packs", edited([](Json&) {}), "yard.tmj: pack 2: has 0 enemies, a pack needs exactly 5",
         {3, "Tank", 0}},
        {"pack beyond the table", edited([](Json& m) { objects_of(m, "Pack 1")[0]["properties"][0]["value"] = 2; }),
         "yard.tmj: Enemy \"Sentry\" (id 20): is in pack 2, the level has packs 0 to 1"},
        {"enemy of no pack", edited([](Json& m) { objects_of(m, "Pack 1")[0].erase("properties"); }),
         "yard.tmj: Enemy \"Sentry\" (id 20): has no int property \"pack\" (on the object or its layer)"},
        {"enemy in survival", edited([](Json&) {}), "yard.tmj: Enemy \"Guard\" (id 10): this level has no enemy packs",
         {0, "", 3}},
        {"no objective", edited([](Json& m) { objects_of(m, "Things").erase(2); }),
         "yard.tmj: map: has no objective, the level needs \"Tank\""},
        {"objective unexpected", edited([](Json&) {}), "yard.tmj: Objective \"Tank\": this level has no objective",
         {2, "", 0}},
        {"wrong objective", edited([](Json&) {}),
         "yard.tmj: Objective \"Tank\": the level's objective is \"Helicopter\"", {2, "Helicopter", 0}},
        {"two objectives", edited([](Json& m) { objects_of(m, "Things").push_back(point(53, "Objective", "Tank", 20, 37)); }),
         "yard.tmj: Objective \"Tank\" (id 53): a map has one Objective only"},
        {"spawns in a mission", edited([](Json& m) { objects_of(m, "Things").push_back(point(54, "EnemySpawn", "", 5, 38)); }),
         "yard.tmj: map: has EnemySpawn points but is no survival arena"},
        {"too few survival spawns",
         edited([](Json& m) {
             for (const char* l : {"EnemiesPack0", "Pack 1"}) objects_of(m, l).clear();
             objects_of(m, "Things").erase(2);
             objects_of(m, "Things").push_back(point(55, "EnemySpawn", "North", 5, 38));
         }),
         "yard.tmj: map: has 1 EnemySpawn points, needs at least 3", {0, "", 3}},
        {"enemy on water", edited([](Json& m) { objects_of(m, "Pack 1")[0]["x"] = px(0.5); objects_of(m, "Pack 1")[0]["y"] = py(39.5); }),
         "yard.tmj: Enemy \"Sentry\" (id 20): stands outside the walkable ground"},
        {"enemy off the map", edited([](Json& m) { objects_of(m, "Pack 1")[0]["x"] = px(-3); }),
         "yard.tmj: Enemy \"Sentry\" (id 20): stands outside the walkable ground"},
        {"pick-up in the barn", edited([](Json& m) { objects_of(m, "Things")[0]["y"] = py(12); }),
         "yard.tmj: HealthPickup (id 30): stands inside \"Barn\""},
        {"enemy against the barn", edited([](Json& m) { objects_of(m, "Pack 1")[0]["x"] = px(9.8); objects_of(m, "Pack 1")[0]["y"] = py(12); }),
         "yard.tmj: Enemy \"Sentry\" (id 20): stands too close to \"Barn\" for a body to fit"},
        {"tank walled in",
         edited([](Json& m) {
             Json& walls = objects_of(m, "Walls");
             walls.push_back(box(60, "wall", "Pen", 12, 35, 18, 35.5, 3));
             walls.push_back(box(61, "wall", "Pen", 12, 39, 18, 39.5, 3));
             walls.push_back(box(62, "wall", "Pen", 12, 35, 12.5, 39.5, 3));
             walls.push_back(box(63, "wall", "Pen", 17.5, 35, 18, 39.5, 3));
         }),
         "yard.tmj: Objective \"Tank\" (id 32): cannot be reached on foot from the player spawn"},
    };
    for (const Refusal& c : cases) EXPECT_EQ(refusal(c.bytes(), c.expect), c.expected) << c.name;
}

TEST(LevelMapLoader, AMissingFileIsRefusedByName) {
    const std::filesystem::path missing = std::filesystem::temp_directory_path() / "no_such_level.tmj";
    try {
        combat::load_level_map(missing, kYard);
        FAIL() << "accepted a missing file";
    } catch (const MapError& e) {
        EXPECT_EQ(std::string(e.what()), missing.string() + ": map: cannot be read (missing or not readable)");
    }
}

}  // namespace
