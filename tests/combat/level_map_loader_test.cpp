// The Tiled map loader: what it reads from a map, and every way a map is
// refused with one line naming the file, the object and the fault.
#include <sys/stat.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/combat/level_map.h"
#include "platform/combat/map_file_reader.h"
#include "platform/combat/self_contained_map.h"
#include "tests/platform/temp_dir.h"
#include "tests/combat/same_map.h"
#include "tests/combat/tiled_encoding.h"

namespace {

using Json = nlohmann::json;
using combat::MapError;
using combat::MapExpectations;

// With cells of one metre, 16 pixels make a metre, so helpers below can take world metres and
// multiply by this to get what Tiled would store.
constexpr int kTile = 16;
constexpr int kWidth = 30, kHeight = 40;  // cells of a metre

// Tiled pixels for a world point on the small map (y runs down from the north edge).
double px(double x) { return x * kTile; }
// World z grows northwards while Tiled's y grows southwards, so the height is subtracted: z = 4
// becomes (40 - 4) * 16 = 576 pixels, and z = 40, the north edge, becomes 0.
double py(double z) { return (kHeight - z) * kTile; }

// A list of one JSON value is spelled Json::array({...}): braces around a
// single json are a copy of it for Clang and a one-element array for GCC.
Json property(const char* name, const char* type, Json value) {
    // One entry of a Tiled "properties" list. The type is passed as text beside the value and
    // nothing here checks that the two agree, which lets a test pair "facing" with a string on
    // purpose.
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// Coordinates are world metres and are turned into pixels here. Width, height and rotation are
// written as zeros, as Tiled itself does for points, so tests can overwrite "rotation" in place.
Json point(int id, const char* type, const char* name, double x, double z) {
    return {{"id", id}, {"name", name}, {"type", type}, {"point", true}, {"x", px(x)}, {"y", py(z)},
            {"width", 0}, {"height", 0}, {"rotation", 0}};
}

// The corners are world metres, with x0 < x1 and z0 < z1. A Tiled rectangle is placed by its top
// left corner, which is the north-west one, so y comes from z1 and not z0. The barn, 10 to 20 by
// 10 to 16, gets x = 160, y = (40 - 16) * 16 = 384, a width of 160 and a height of 96 pixels. The
// last argument is how tall the box stands, in metres, and travels as a property because a flat
// map has no other place for it.
Json box(int id, const char* type, const char* name, double x0, double z0, double x1, double z1, double height) {
    return {{"id", id}, {"name", name}, {"type", type}, {"x", px(x0)}, {"y", py(z1)}, {"width", (x1 - x0) * kTile},
            {"height", (z1 - z0) * kTile}, {"rotation", 0}, {"properties", Json::array({property("height", "float", height)})}};
}

// An object layer without properties of its own; a caller that wants a pack number for the whole
// layer adds it to the result.
Json layer(const char* name, Json objects) {
    return {{"name", name}, {"type", "objectgroup"}, {"objects", std::move(objects)}};
}

// A small valid yard, 30 by 40 m: a spawn in the south, a barn, two packs
// north of it (pack 0 on its layer, pack 1 on each enemy), a tank and two
// pick-ups; tile 2 is water, not walkable, in one corner.
Json small_map() {
    std::vector<int> ground(kWidth * kHeight, 1);
    // Cells are stored row by row from the north edge, so index 0 is column 0 of the northernmost
    // row. Value 2 is firstgid 1 plus tile id 1, the one tile whose "walkable" is false.
    ground[0] = 2;  // the north-west cell
    Json pack0 = Json::array(), pack1 = Json::array();
    // Each pack gets exactly five enemies, at x = 5, 10, 15, 20 and 25. Ids run from 10 to 14 and
    // from 20 to 24, and the refusal lines expected below name an enemy by these ids.
    for (int e = 0; e < 5; ++e) {
        pack0.push_back(point(10 + e, "Enemy", "Guard", 5 + 5 * e, 22));
        Json enemy = point(20 + e, "Enemy", "Sentry", 5 + 5 * e, 32);
        // "pack" is the first and only property of each Sentry, so a test can change it through
        // properties[0] or erase the whole list to leave the enemy without a pack.
        enemy["properties"] = Json::array({property("pack", "int", 1)});
        pack1.push_back(enemy);
    }
    Json spawn = point(2, "PlayerSpawn", "PlayerSpawn", 15, 4);
    spawn["properties"] = Json::array({property("facing", "float", 90)});
    Json pack0_layer = layer("EnemiesPack0", pack0);
    pack0_layer["properties"] = Json::array({property("pack", "int", 0)});
    // Tests reach into this value by position, so the order matters: properties[0] is the title,
    // properties[1] the environment, layers[0] the ground, Walls[0] the barn, and Things[2] the
    // Tank. A new entry belongs at the end of its list, or the edits below hit the wrong one.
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

// What the level table would ask of the yard: two packs, an objective named "Tank", and no
// EnemySpawn points. A last number above 0 makes the level a survival arena that needs at least
// that many spawns.
const MapExpectations kYard{2, "Tank", 0};

// Hands out a reference into the map, so edits through it change the map itself; it stays good as
// long as the list of layers is not changed. A misspelt layer name throws rather than adding an
// empty layer, which would leave a case testing nothing.
Json& objects_of(Json& map, const char* layer_name) {
    for (Json& l : map["layers"])
        if (l["name"] == layer_name) return l["objects"];
    throw std::logic_error(layer_name);
}

// Turns a parse into text that can be compared: the message of a MapError, or a fixed word for
// success. Other exceptions are not caught here, so they fail the test instead of passing for a
// refusal.
std::string refusal(const std::string& bytes, const MapExpectations& expect = kYard) {
    try {
        combat::parse_level_map(bytes, "yard.tmj", expect);
    } catch (const MapError& e) {
        return e.what();
    }
    // The parentheses keep this apart from a real refusal, which begins with the file name.
    return "(accepted)";
}

TEST(LevelMapLoader, ReadsTiledPixelsAsWorldMetres) {
    // The map is dumped to text first, so the loader's own JSON reading is part of what is
    // checked.
    const combat::LevelMap map = combat::parse_level_map(small_map().dump(), "yard.tmj", kYard);
    EXPECT_EQ(map.title, "Yard");
    EXPECT_EQ(map.environment, 2);
    EXPECT_EQ(map.columns, kWidth);
    EXPECT_EQ(map.rows, kHeight);
    EXPECT_EQ(map.player_spawn, (engine::Vec3{15, 0, 4}));
    EXPECT_EQ(map.player_facing, 90);
    // Tiled's first row is the north edge: the water tile lies at the north-west corner.
    EXPECT_FALSE(map.walkable_at(0.5, kHeight - 0.5));
    // The south-west corner is ordinary ground. Were the rows read from the south instead, the
    // water would lie here and both this check and the one before it would fail.
    EXPECT_TRUE(map.walkable_at(0.5, 0.5));
    // Half a metre west of the map there is no cell at all, and that counts as not walkable.
    EXPECT_FALSE(map.walkable_at(-0.5, 0.5));
    ASSERT_EQ(map.obstacles.size(), 2u);
    // Obstacles keep the order of the objects in the map, so the barn is first and the sandbags
    // second.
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
    // The map gives the objective only a name and a place; the loader supplies the model that goes
    // with it.
    EXPECT_EQ(map.objective->model, "tank");
    EXPECT_EQ(map.objective->at, (engine::Vec3{15, 0, 37}));
    EXPECT_TRUE(map.enemy_spawns.empty());
}

// Layer groups nested a hundred thousand deep are refused in one line, not
// followed down until the stack runs out.
TEST(LevelMapLoader, RefusesGroupsNestedTooDeep) {
    // Far beyond the limit of 64 named in the refusal, and deep enough that a call per level would
    // be likely to exhaust the stack.
    constexpr int kDeep = 100000;
    std::string nest;
    // The nest is put together as text, since dumping a Json value recurses once per level and
    // could run out of stack before the loader was even called.
    for (int k = 0; k < kDeep; ++k) nest += R"({"type":"group","name":"g","layers":[)";
    for (int k = 0; k < kDeep; ++k) nest += "]}";
    std::string map = small_map().dump();
    const std::string layers = "\"layers\":[";
    // Json writes its keys in alphabetical order, and no key ahead of the map's own "layers" holds
    // a nested one, so the first match is the top-level list. The nest goes in as its first
    // element, and the comma parts it from the Ground layer.
    map.insert(map.find(layers) + layers.size(), nest + ",");
    EXPECT_EQ(refusal(map), "yard.tmj: layer \"g\": groups nest deeper than 64");
}

// A guard faces its "facing" property, else its rotation (Tiled turns
// clockwise, as a compass heading does), else north.
TEST(LevelMapLoader, GuardsFaceTheirPropertyOrTheirRotation) {
    Json doc = small_map();
    Json& pack0 = objects_of(doc, "EnemiesPack0");
    // Each guard covers one case: index 1 has only a rotation, 2 only a property, 3 has both, and
    // 0 and 4 have neither.
    pack0[1]["rotation"] = 135;
    pack0[2]["properties"] = Json::array({property("facing", "float", -90)});
    pack0[3]["rotation"] = 45;
    // The property is an int here and a float above; both count as numbers, and 180 wins over the
    // rotation of 45.
    pack0[3]["properties"] = Json::array({property("facing", "int", 180)});
    const combat::LevelMap map = combat::parse_level_map(doc.dump(), "yard.tmj", kYard);
    ASSERT_EQ(map.pack_facings.size(), 2u);
    // The facing of -90 comes back as written and is not wrapped round to 270.
    EXPECT_EQ(map.pack_facings[0], (std::vector<double>{0, 135, -90, 180, 0}));
    // Facings run in step with the enemies of a pack, so there is one for each even when none is
    // set.
    EXPECT_EQ(map.pack_facings[1].size(), 5u);
    // The same document is used again with a facing that is text. It is refused, not passed over
    // in favour of the rotation or north.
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
    // Positions are counted in cells from the south-west corner, scaled, and only then moved. The
    // spawn at cell 15, 4 lands at x = -10 + 7.5 = -2.5 and z = 4 + 2 = 6; scaling the origin too
    // would give other numbers.
    EXPECT_EQ(map.player_spawn, (engine::Vec3{-10 + 15 * 0.5, 0, 4 + 4 * 0.5}));
    // The barn's sides follow the same rule: 10 * 0.5 - 10 = -5 for the west side, and 16 * 0.5 +
    // 4 = 12 for the north side.
    EXPECT_DOUBLE_EQ(map.obstacles[0].min_x, -5);
    EXPECT_DOUBLE_EQ(map.obstacles[0].max_z, 12);
    // The grid now ends at z = 4 + 20 = 24, so the water covers x from -10 to -9.5 and z from 23.5
    // to 24. The probe at -9.8, 23.8 is inside it, and the next one at -9.3 is already in the
    // second column.
    EXPECT_FALSE(map.walkable_at(-9.8, 4 + kHeight * 0.5 - 0.2));  // the water cell, now half a metre wide
    EXPECT_TRUE(map.walkable_at(-9.3, 4 + kHeight * 0.5 - 0.2));
}

// A gap a body of 0.4 m fits through is a way; a narrower one is a wall.
TEST(LevelMapLoader, ReachIsWalkedWithABodysWidth) {
    // Builds a yard whose only way north is the gap, and returns what the loader says of it. Both
    // packs and the tank are north of the fence and the spawn is south of it.
    const auto fence_with_gap = [](double gap) {
        Json map = small_map();
        // A fence across the map north of the barn, open over [12, 12 + gap].
        objects_of(map, "Walls").push_back(box(40, "wall", "Fence", 0, 18, 12, 18.5, 2));
        // The two pieces run to the west and east edges of the map, at 0 and 30, so nobody can
        // walk round the ends.
        objects_of(map, "Walls").push_back(box(41, "wall", "Fence", 12 + gap, 18, 30, 18.5, 2));
        return refusal(map.dump());
    };
    // The two gaps lie on either side of 0.8 m, twice the 0.4 m of the body: 0.95 leaves room on
    // both sides of its centre and 0.7 does not. The refusal names the first enemy cut off, though
    // all ten are.
    EXPECT_EQ(fence_with_gap(0.95), "(accepted)");
    EXPECT_EQ(fence_with_gap(0.7),
              "yard.tmj: Enemy \"Guard\" (id 10): cannot be reached on foot from the player spawn");
}

// Works only while the ground is still a plain list of numbers; once it has been encoded or split
// into chunks there is no such list to read.
std::vector<std::uint32_t> ground_of(const Json& map) {
    return map["layers"][0]["data"].get<std::vector<std::uint32_t>>();
}

// Rewrites the plain ground in place as Tiled's base64 form. The right side reads the old list
// before the assignment replaces it.
void base64_ground(Json& map, const std::string& compression) {
    Json& ground = map["layers"][0];
    ground["data"] = commando::testing::encode_tiles(ground_of(map), compression);
    ground["encoding"] = "base64";
    // Without compression the key is left out altogether, so the loader also meets a layer that
    // has none.
    if (!compression.empty()) ground["compression"] = compression;
}

// The ground as an infinite map stores it: 16-tile chunks over bounds that
// start `west` tiles west of the map and reach past its east and south edges.
void chunked_ground(Json& map, int west, const std::string& compression = "csv") {
    // A copy, taken before "data" is erased below, since the chunks are cut from it.
    const std::vector<std::uint32_t> tiles = ground_of(map);
    Json& ground = map["layers"][0];
    map["infinite"] = true;
    ground.erase("data");
    // The layer starts at a negative column when west is above 0, while the map's own corner stays
    // at column 0. Pass a multiple of 16: with 8, the last chunk would start at column 24 and
    // reach 40, past the bounds that end at 32.
    ground["startx"] = -west;
    ground["starty"] = 0;
    ground["width"] = west + 32;
    ground["height"] = 48;
    Json chunks = Json::array();
    // Three rows of chunks cover 48 tile rows, eight more than the map has. With west = 0 there
    // are two chunks to a row and six in all; with west = 16 there are three and nine.
    for (int cy = 0; cy < 48; cy += 16)
        for (int cx = -west; cx < 32; cx += 16) {
            // Cells inside the map are copied from the plain ground, and those beyond it become 0,
            // Tiled's number for an empty cell. A chunk thus holds 256 numbers even where it hangs
            // over an edge.
            std::vector<std::uint32_t> cells;
            for (int y = cy; y < cy + 16; ++y)
                for (int x = cx; x < cx + 16; ++x)
                    cells.push_back(x >= 0 && x < kWidth && y < kHeight ? tiles[static_cast<std::size_t>(y * kWidth + x)] : 0);
            Json chunk{{"x", cx}, {"y", cy}, {"width", 16}, {"height", 16}};
            // Each chunk is encoded by itself, while the encoding and compression are named once
            // on the layer, further down.
            chunk["data"] = compression == "csv" ? Json(cells) : Json(commando::testing::encode_tiles(cells, compression));
            chunks.push_back(std::move(chunk));
        }
    ground["chunks"] = std::move(chunks);
    if (compression != "csv") {
        ground["encoding"] = "base64";
        ground["compression"] = compression;
    }
}

// One way to break a map and the line it must give. The bytes come from a function, so a map is
// built only when its case runs, and the expectations can differ from the yard's where the fault
// lies between the map and the level.
struct Refusal {
    const char* name;
    std::function<std::string()> bytes;
    std::string expected;  // the whole line
    MapExpectations expect = kYard;
};

// Starts from a new valid map on each call, so no case sees the edit of another. The edit is
// captured by value because the returned function outlives this call.
std::function<std::string()> edited(std::function<void(Json&)> edit) {
    return [edit] {
        Json map = small_map();
        edit(map);
        return map.dump();
    };
}

// For input that is not an edited yard at all, such as text that does not parse.
std::function<std::string()> text(std::string bytes) {
    return [bytes] { return bytes; };
}

// Lines are compared whole, so rewording a message means changing it here too. Where an edit
// causes two faults, the case also fixes which is reported: moving one Sentry to pack 2 leaves
// pack 1 with four, yet the enemy is named and not the short pack.
TEST(LevelMapLoader, RefusesABrokenMapWithOneLineNamingFileObjectAndFault) {
    const Refusal cases[] = {
        {"truncated JSON", text("{\"type\": \"map\""),
         "yard.tmj: map: not valid JSON: parse error at line 1, column 15: syntax error while parsing object - "
         "unexpected end of input; expected '}'"},
        {"not an object", text("[1, 2]"), "yard.tmj: map: is not a JSON object"},
        {"isometric", edited([](Json& m) { m["orientation"] = "isometric"; }), "yard.tmj: map: must be orthogonal"},
        {"infinite without chunks", edited([](Json& m) { m["infinite"] = true; }),
         "yard.tmj: layer \"Ground\": has no \"startx\""},
        {"width a string", edited([](Json& m) { m["width"] = "30"; }), "yard.tmj: map: \"width\" is not a whole number"},
        {"huge", edited([](Json& m) { m["width"] = 1 << 20; }), "yard.tmj: map: \"width\" must be 1 to 4096"},
        {"oblong tiles", edited([](Json& m) { m["tileheight"] = 8; }),
         "yard.tmj: map: tiles must be square (tilewidth equal to tileheight, above 0)"},
        {"no title", edited([](Json& m) { m["properties"].erase(0); }),
         "yard.tmj: map: needs a string property \"title\""},
        {"environment 3", edited([](Json& m) { m["properties"][1]["value"] = 3; }),
         "yard.tmj: map: needs an int property \"environment\" of 1 or 2"},
        {"external tileset of bytes", edited([](Json& m) { m["tilesets"][0] = {{"firstgid", 1}, {"source", "ground.tsj"}}; }),
         "yard.tmj: tileset \"ground.tsj\": \"ground.tsj\" cannot be read: the map did not come from a file"},
        {"no ground layer", edited([](Json& m) { m["layers"][0]["name"] = "Floor"; }),
         "yard.tmj: map: has no tile layer \"Ground\""},
        {"ground short", edited([](Json& m) { m["layers"][0]["data"].erase(0); }),
         "yard.tmj: layer \"Ground\": has 1199 tiles, the map 1200"},
        {"base64 ground as a list", edited([](Json& m) { m["layers"][0]["encoding"] = "base64"; }),
         "yard.tmj: layer \"Ground\": \"data\" is not a string"},
        {"base64 damaged", edited([](Json& m) { base64_ground(m, "zlib"); m["layers"][0]["data"] = "eJz*"; }),
         "yard.tmj: layer \"Ground\": the tile data is not base64"},
        {"zlib cut short", edited([](Json& m) {
             base64_ground(m, "zlib");
             // Twelve characters are whole groups of four and decode to nine bytes, so the base64
             // stays valid and the fault shows only when the data is decompressed.
             m["layers"][0]["data"] = m["layers"][0]["data"].get<std::string>().substr(0, 12);
         }),
         "yard.tmj: layer \"Ground\": the zlib tile data does not decompress"},
        {"zstd of another size", edited([](Json& m) {
             m["layers"][0]["encoding"] = "base64";
             m["layers"][0]["compression"] = "zstd";
             // One tile more than the 30 * 40 = 1200 of the layer. The stream itself is sound, so
             // only the count can be at fault.
             m["layers"][0]["data"] = commando::testing::encode_tiles(std::vector<std::uint32_t>(kWidth * kHeight + 1, 1), "zstd");
         }),
         "yard.tmj: layer \"Ground\": the tile data holds more than the layer's 1200 tiles"},
        {"plain base64 short", edited([](Json& m) {
             m["layers"][0]["encoding"] = "base64";
             // One tile too few, 1199, and without compression, so the count is checked on this
             // path as well.
             m["layers"][0]["data"] = commando::testing::encode_tiles(std::vector<std::uint32_t>(kWidth * kHeight - 1, 1), "");
         }),
         "yard.tmj: layer \"Ground\": the tile data holds fewer than the layer's 1200 tiles"},
        {"unknown compression", edited([](Json& m) { base64_ground(m, "zlib"); m["layers"][0]["compression"] = "lz4"; }),
         "yard.tmj: layer \"Ground\": unknown compression \"lz4\" (zlib, gzip, zstd or none)"},
        {"unknown encoding", edited([](Json& m) { m["layers"][0]["encoding"] = "hex"; }),
         "yard.tmj: layer \"Ground\": unknown encoding \"hex\" (csv or base64)"},
        {"chunk outside the layer", edited([](Json& m) {
             chunked_ground(m, 0);
             // The layer's bounds end at column 32, so a chunk moved to column 64 lies wholly
             // outside them.
             m["layers"][0]["chunks"][0]["x"] = 64;
         }),
         "yard.tmj: layer \"Ground\" chunk at 64, 0: lies outside the layer's bounds"},
        // Each chunk within its own cap, and together gigabytes: a small file must not decode without end.
        {"chunks past the map's total", edited([](Json& m) {
             // Used for the infinite flag and the encoding keys; the bounds and the chunks it
             // makes are replaced below.
             chunked_ground(m, 0, "zstd");
             Json& ground = m["layers"][0];
             // The bounds must grow with the chunks, or the first one would be refused for lying
             // outside the layer.
             ground["width"] = 2048;
             ground["height"] = 2048;
             // Zeros compress to very little, so the file stays small while each chunk unpacks to
             // 4194304 tiles of four bytes, 16 MiB.
             const std::string zeros = commando::testing::encode_tiles(std::vector<std::uint32_t>(2048 * 2048, 0), "zstd");
             Json chunk{{"x", 0}, {"y", 0}, {"width", 2048}, {"height", 2048}, {"data", zeros}};
             // Four chunks come to exactly 16777216 tiles, which is still allowed; the fifth goes
             // past it. They all lie at 0, 0, so the line names that place whichever chunk is
             // refused.
             ground["chunks"] = Json::array({chunk, chunk, chunk, chunk, chunk});
         }),
         "yard.tmj: layer \"Ground\" chunk at 0, 0: takes the map past the 16777216 tiles a map may hold in all"},
        {"object of no class", edited([](Json& m) { objects_of(m, "Things").push_back(point(56, "", "Thing", 5, 5)); }),
         "yard.tmj: object \"Thing\" (id 56): has no class (wall, building, crate, cover, PlayerSpawn, Enemy, "
         "HealthPickup, GrenadePickup, Objective, EnemySpawn)"},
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
             // A survival level allows no packs and no objective, so the enemies and the Tank must
             // go first, or one of those refusals would come before the count of spawns.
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
             // Four walls close a pen from x = 12 to 18 and z = 35 to 39.5. The tank at 15, 37
             // stands on free ground with room around it, so only the walk from the spawn can
             // fail, and the enemies at z = 32 stay outside.
             Json& walls = objects_of(m, "Walls");
             walls.push_back(box(60, "wall", "Pen", 12, 35, 18, 35.5, 3));
             walls.push_back(box(61, "wall", "Pen", 12, 39, 18, 39.5, 3));
             walls.push_back(box(62, "wall", "Pen", 12, 35, 12.5, 39.5, 3));
             walls.push_back(box(63, "wall", "Pen", 17.5, 35, 18, 39.5, 3));
         }),
         "yard.tmj: Objective \"Tank\" (id 32): cannot be reached on foot from the player spawn"},
    };
    // EXPECT lets the remaining cases run after a failure, and the name tells which one it was.
    for (const Refusal& c : cases) EXPECT_EQ(refusal(c.bytes(), c.expect), c.expected) << c.name;
}

// Only a regular file of a sane size is read: a FIFO would block for ever
// and a link to /dev/zero would never end.
TEST(LevelMapLoader, OnlyARegularFileOfASaneSizeIsRead) {
    const testing_support::TempDir dir;
    // The cases share this one path, each making something else of it.
    const std::filesystem::path map = dir / "yard.tmj";
    // What stands at the path, and the end of the refusal it must give. An empty make leaves the
    // path missing.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", [](const std::filesystem::path&) {}, "cannot be read (missing or not readable)"},
        {"directory", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
         "it is a directory, not a regular file"},
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "it is a FIFO, not a regular file"},
        {"link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
         "it is a character device, not a regular file"},
        {"too large",
         [](const std::filesystem::path& p) {
             // One byte is written and the file is then stretched to one byte above the limit, so
             // the test need not write out 16 MiB.
             testing_support::write_file(p, "{");
             std::filesystem::resize_file(p, combat::kMaxMapFileBytes + 1);
         },
         "it is larger than the 16 MiB a map may be"},
    };
    for (const Case& c : cases) {
        // Clears what the last case left, since mkfifo and the others fail on a path that exists.
        // For the link it removes the link and not the device it points to.
        std::filesystem::remove_all(map);
        // An ASSERT inside make leaves only that lambda, so the load below still runs and reports
        // on its own.
        c.make(map);
        try {
            combat::load_level_map(map, kYard);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const MapError& e) {
            // A map loaded from disk is named by its full path, where one parsed from bytes goes
            // by the name it was given.
            EXPECT_EQ(std::string(e.what()), map.string() + ": map: " + c.reason) << c.name;
        }
    }
}

}  // namespace

namespace {

// A map in a scratch levels folder, with the files it names beside it.
class MapFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the six X's, so it needs a buffer of its own that can
        // be changed, and each test gets a new folder.
        std::string name = (std::filesystem::temp_directory_path() / "commando-maps-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        root_ = name;
        // "levels" sits one step below the scratch root, which leaves room for a file that is
        // outside the levels folder and still removed by TearDown.
        std::filesystem::create_directories(root_ / "levels" / "tiles");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path levels() const { return root_ / "levels"; }

    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before a load reads it. Of the subfolders, only "tiles" exists.
    void write(const std::string& file, const std::string& text) const {
        std::ofstream(levels() / file, std::ios::binary) << text;
    }

    // Leaves the map on disk as yard.tmj, which later steps may read again. The last argument is
    // the folder that files named by the map must lie in.
    combat::LevelMap load(const Json& map) const {
        write("yard.tmj", map.dump());
        return combat::load_level_map(levels() / "yard.tmj", kYard, levels());
    }

    // Cuts the path of the map off the line, since the scratch folder has another name on each
    // run. A line that starts differently is returned whole, so a wrong prefix shows up in the
    // comparison.
    std::string refusal_of(const Json& map) const {
        try {
            load(map);
        } catch (const MapError& e) {
            const std::string line = e.what(), prefix = (levels() / "yard.tmj").string() + ": ";
            return line.starts_with(prefix) ? line.substr(prefix.size()) : line;
        }
        return "(accepted)";
    }

    std::filesystem::path root_;
};

// Matches the tileset inside small_map: two tiles, of which id 1 is not walkable. It has no
// firstgid, because the map that names it gives that number. The tests never write ground.png, so
// a map must load without its image.
constexpr const char* kGroundTsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ground" tilewidth="16" tileheight="16" tilecount="2" columns="2">
 <image source="ground.png" width="32" height="16"/>
 <tile id="1" type="water">
  <properties>
   <property name="walkable" type="bool" value="false"/>
  </properties>
 </tile>
</tileset>
)";

// Enemy in the 1.9 way (class), building in the 1.8 way (type).
constexpr const char* kSentryTx = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <object name="Sentry" class="Enemy">
  <properties>
   <property name="pack" type="int" value="1"/>
  </properties>
  <point/>
 </object>
</template>
)";
// 160 by 96 pixels are the barn's 10 by 6 metres. The name differs from the yard's on purpose of
// comparison: the object in the map says "Barn", and its own fields must win over the template's
// "Shed".
constexpr const char* kBarnTx = R"(<?xml version="1.0" encoding="UTF-8"?>
<template>
 <object name="Shed" type="building" width="160" height="96">
  <properties>
   <property name="height" type="float" value="5"/>
  </properties>
 </object>
</template>
)";

// Every way Tiled stores a map reads as the same level as the CSV map.
TEST_F(MapFolder, EveryWayTiledStoresAMapReadsAsTheSameLevel) {
    write("ground.tsx", kGroundTsx);
    write("sentry.tx", kSentryTx);
    write("tiles/barn.tx", kBarnTx);
    Json tileset = small_map()["tilesets"][0];
    // An external tileset does not number its tiles for a map; the first number stays with the
    // entry that names the file.
    tileset.erase("firstgid");
    write("tiles/ground.tsj", tileset.dump());
    // The plain map is parsed once, and every other form is compared with it.
    const combat::LevelMap csv = combat::parse_level_map(small_map().dump(), "yard.tmj", kYard);
    const std::pair<const char*, std::function<void(Json&)>> cases[] = {
        {"base64", [](Json& m) { base64_ground(m, ""); }},
        {"base64 zlib", [](Json& m) { base64_ground(m, "zlib"); }},
        {"base64 gzip", [](Json& m) { base64_ground(m, "gzip"); }},
        {"base64 zstd", [](Json& m) { base64_ground(m, "zstd"); }},
        {"infinite, csv chunks", [](Json& m) { chunked_ground(m, 0); }},
        {"infinite west of the origin, zstd chunks", [](Json& m) { chunked_ground(m, 16, "zstd"); }},
        {"external .tsx", [](Json& m) { m["tilesets"][0] = {{"firstgid", 1}, {"source", "ground.tsx"}}; }},
        {"external .tsj in a folder", [](Json& m) { m["tilesets"][0] = {{"firstgid", 1}, {"source", "tiles/ground.tsj"}}; }},
        {"templates", [](Json& m) {
             // Only the id, the template and the position stay on each Sentry, so its class, name
             // and pack must come from the template file.
             for (Json& sentry : objects_of(m, "Pack 1"))
                 sentry = {{"id", sentry["id"]}, {"template", "sentry.tx"}, {"x", sentry["x"]}, {"y", sentry["y"]}};
             // The right side below is built in full before it is assigned, so it can still read
             // the old x and y through this reference. Size and height are dropped and must come
             // from the template.
             Json& barn = objects_of(m, "Walls")[0];
             barn = {{"id", 3}, {"template", "tiles/barn.tx"}, {"name", "Barn"}, {"x", barn["x"]}, {"y", barn["y"]}};
         }},
    };
    for (const auto& [name, edit] : cases) {
        Json map = small_map();
        edit(map);
        try {
            // load has to come first: it writes this case's yard.tmj, and self_contained_map below
            // reads that file. An empty difference means the two levels are the same.
            EXPECT_EQ(commando::testing::map_difference(load(map), csv), "") << name;
            // The web's form of it: read from bytes, it can name no file, and holds no compressed data.
            const std::string web = combat::self_contained_map(levels() / "yard.tmj").dump();
            // Together with the parse that follows, this shows that nothing was left by name: a
            // tileset still pointing to a file would be refused there, as the map then comes from
            // bytes.
            EXPECT_EQ(web.find("base64"), std::string::npos) << name;
            EXPECT_EQ(commando::testing::map_difference(combat::parse_level_map(web, "yard.tmj", kYard), csv), "") << name;
        } catch (const MapError& e) {
            // Records the failure and goes on, so one form that is refused does not hide the rest.
            ADD_FAILURE() << name << ": " << e.what();
        }
    }
}

TEST_F(MapFolder, RefusesNamedFilesThatAreMissingBrokenOrOutsideTheLevels) {
    // The tag breaks off after 22 characters, which is the column the expected line gives.
    write("broken.tsx", "<tileset name=\"ground\"");
    // Well-formed XML whose fault lies in a value: "one" is declared an int, and the refusal must
    // name the property and the template.
    write("bad.tx", "<template><object type=\"Enemy\"><properties><property name=\"pack\" type=\"int\" value=\"one\"/>"
                    "</properties></object></template>");
    // A sound tileset that does exist, so its place is the only reason left to refuse it.
    std::ofstream(root_ / "outside.tsx") << kGroundTsx;
    const auto with_tileset = [](const char* source) {
        Json m = small_map();
        m["tilesets"][0] = {{"firstgid", 1}, {"source", source}};
        return m;
    };
    const auto with_template = [](const char* source) {
        Json m = small_map();
        // 80 and 128 pixels are x = 5 and z = 40 - 8 = 32, where the first Sentry of the yard
        // stands, so the position gives no cause for refusal.
        objects_of(m, "Pack 1")[0] = {{"id", 20}, {"template", source}, {"x", 80}, {"y", 128}};
        return m;
    };
    // Expected for a relative path that climbs out and for an absolute one alike. The place is
    // judged before the file is looked for: "../../outside.tx" is written by no test, and still it
    // is called outside and not missing.
    const std::string outside = "lies outside the levels folder " + levels().string();
    const std::pair<Json, std::string> cases[] = {
        {with_tileset("../outside.tsx"), "tileset \"../outside.tsx\": \"../outside.tsx\" " + outside},
        {with_tileset((root_ / "outside.tsx").c_str()),
         "tileset \"" + (root_ / "outside.tsx").string() + "\": \"" + (root_ / "outside.tsx").string() + "\" " + outside},
        {with_tileset("gone.tsx"), "tileset \"gone.tsx\": \"gone.tsx\" is missing or not a file"},
        {with_tileset("tiles"), "tileset \"tiles\": \"tiles\": it is a directory, not a regular file"},
        {with_tileset("broken.tsx"), "tileset \"broken.tsx\": \"broken.tsx\" is not valid XML: parse error at line 1, column 22: Error parsing start element tag"},
        {with_template("gone.tx"), "object (id 20) of layer \"Pack 1\": template \"gone.tx\" is missing or not a file"},
        {with_template("../../outside.tx"),
         "object (id 20) of layer \"Pack 1\": template \"../../outside.tx\" lies outside the levels folder " + levels().string()},
        {with_template("bad.tx"), "object (id 20) of layer \"Pack 1\": template \"bad.tx\": property \"pack\" is not a whole number"},
    };
    for (const auto& [map, expected] : cases) EXPECT_EQ(refusal_of(map), expected);
}

}  // namespace
