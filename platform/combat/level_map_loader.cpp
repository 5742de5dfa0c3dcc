// Reads a level map in Tiled's JSON map format (.tmj), or its XML one (.tmx)
// read into the same JSON shape, into a LevelMap.
//
// The conventions a designer follows in the Tiled editor:
// - an orthogonal map with square tiles, finite or infinite (its tiles in
//   chunks); one tile is one ground cell of the map property "cell_size"
//   metres (default 1); north is up;
// - a tile layer "Ground", stored as CSV or base64 (plain, zlib, gzip or
//   zstd): an empty cell is no ground, a tile is walkable ground unless its
//   tile in the tileset (embedded, or a .tsx/.tsj file beside the map) has
//   the bool property "walkable" false (water, rubble);
// - object layers of rectangles whose class (Tiled's "type") is wall,
//   building, crate or cover, each with a float property "height" in metres;
// - points of class PlayerSpawn (property "facing": a compass heading in
//   degrees), Enemy (int property "pack", on the object or on its layer;
//   the way it faces: a property "facing" in compass degrees, else the
//   object's rotation, which Tiled turns clockwise as a compass does),
//   HealthPickup, GrenadePickup, Objective (named for its scene object:
//   "Tank", "Helicopter", "MissileTruck", "WeaponTruck"; optional "model"
//   and "radius") and EnemySpawn (survival);
// - map properties "title" (string) and "environment" (int, 1 or 2), and
//   optionally "origin_x", "origin_z": where the map's south-west corner lies;
// - any object may be an instance of a template (.tx/.tj beside the map):
//   what the instance leaves out, the template gives.
// Files a map names are found relative to it and never outside the levels folder.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/combat/level_map.h"
#include "platform/combat/level_map_rules.h"
#include "platform/combat/map_file_reader.h"
#include "platform/combat/tile_data.h"
#include "platform/combat/tiled_files.h"
#include "platform/combat/tiled_document.h"

namespace combat {

namespace {

using Json = nlohmann::json;

constexpr int kMaxCells = kMaxMapSide;
// The tiles a whole map may decode, over all its layers and chunks: one
// layer of the largest size. Each chunk's own cap cannot stop a small file
// of many chunks (overlapping, or in many layers) from decompressing into
// gigabytes.
constexpr std::size_t kMaxTilesInAll = std::size_t{kMaxCells} * kMaxCells;
constexpr std::uint32_t kGidMask = 0x0FFFFFFF;  // Tiled keeps flip flags in the top bits

// A string member used only to name or sort things: one of another type
// reads as absent (never as an exception), and the checks that need it refuse.
std::string label(const Json& j, const char* key) {
    if (!j.is_object()) return {};
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A bool member Tiled writes only when it is true.
bool flag(const Json& j, const char* key) {
    const auto it = j.find(key);
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// The designer's words for one object: its class, name and id.
std::string describe(const Json& object, const std::string& kind) {
    std::string out = kind.empty() ? std::string("object") : kind;
    const std::string name = label(object, "name");
    if (!name.empty()) out += " " + in_quotes(name);
    if (const auto id = object.find("id"); id != object.end() && id->is_number_integer())
        out += " (id " + std::to_string(id->get<long long>()) + ")";
    return out;
}

// One JSON value read with the name of what it belongs to, so that every
// refusal says where.
class MapReader {
public:
    explicit MapReader(std::string source) : source_(std::move(source)) {}

    [[noreturn]] void refuse(const std::string& object, const std::string& what) const {
        throw MapError(source_ + ": " + object + ": " + what);
    }

    const Json& member(const Json& j, const char* key, const std::string& owner) const {
        if (!j.is_object()) refuse(owner, "is not a JSON object");
        const auto it = j.find(key);
        if (it == j.end()) refuse(owner, std::string("has no \"") + key + "\"");
        return *it;
    }

    double number(const Json& j, const char* key, const std::string& owner) const {
        const Json& v = member(j, key, owner);
        if (!v.is_number()) refuse(owner, std::string("\"") + key + "\" is not a number");
        return v.get<double>();
    }

    double number_or(const Json& j, const char* key, double fallback, const std::string& owner) const {
        return j.contains(key) ? number(j, key, owner) : fallback;
    }

    long long integer(const Json& j, const char* key, const std::string& owner) const {
        const Json& v = member(j, key, owner);
        if (!v.is_number_integer()) refuse(owner, std::string("\"") + key + "\" is not a whole number");
        return v.get<long long>();
    }

    std::string text(const Json& j, const char* key, const std::string& owner) const {
        const Json& v = member(j, key, owner);
        if (!v.is_string()) refuse(owner, std::string("\"") + key + "\" is not a string");
        return v.get<std::string>();
    }

    const Json& array(const Json& j, const char* key, const std::string& owner) const {
        const Json& v = member(j, key, owner);
        if (!v.is_array()) refuse(owner, std::string("\"") + key + "\" is not an array");
        return v;
    }

    // Tiled's custom properties: an array of {name, type, value}.
    const Json* property(const Json& j, const std::string& name, const std::string& owner) const {
        const auto list = j.find("properties");
        if (list == j.end()) return nullptr;
        if (!list->is_array()) refuse(owner, "\"properties\" is not an array");
        for (const Json& p : *list)
            if (label(p, "name") == name) {
                if (!p.contains("value")) refuse(owner, "property " + in_quotes(name) + " has no value");
                return &p.at("value");
            }
        return nullptr;
    }

    std::optional<double> number_property(const Json& j, const std::string& name, const std::string& owner) const {
        const Json* v = property(j, name, owner);
        if (!v) return std::nullopt;
        if (!v->is_number()) refuse(owner, "property " + in_quotes(name) + " is not a number");
        return v->get<double>();
    }

    std::optional<long long> int_property(const Json& j, const std::string& name, const std::string& owner) const {
        const Json* v = property(j, name, owner);
        if (!v) return std::nullopt;
        if (!v->is_number_integer()) refuse(owner, "property " + in_quotes(name) + " is not a whole number");
        return v->get<long long>();
    }

    std::optional<std::string> string_property(const Json& j, const std::string& name, const std::string& owner) const {
        const Json* v = property(j, name, owner);
        if (!v) return std::nullopt;
        if (!v->is_string()) refuse(owner, "property " + in_quotes(name) + " is not a string");
        return v->get<std::string>();
    }

    std::optional<bool> bool_property(const Json& j, const std::string& name, const std::string& owner) const {
        const Json* v = property(j, name, owner);
        if (!v) return std::nullopt;
        if (!v->is_boolean()) refuse(owner, "property " + in_quotes(name) + " is not true or false");
        return v->get<bool>();
    }

private:
    std::string source_;
};

// The model an objective looks like when the map does not say.
std::string default_model(const std::string& objective) {
    static const std::map<std::string, std::string> kModels{
        {"Tank", "tank"}, {"Helicopter", "helicopter"}, {"MissileTruck", "missile"}, {"WeaponTruck", "cache"}};
    const auto it = kModels.find(objective);
    return it == kModels.end() ? std::string() : it->second;
}

std::optional<Obstacle::Kind> obstacle_kind(const std::string& kind) {
    if (kind == "wall") return Obstacle::Kind::Wall;
    if (kind == "building") return Obstacle::Kind::Building;
    if (kind == "crate") return Obstacle::Kind::Crate;
    if (kind == "cover") return Obstacle::Kind::Cover;
    return std::nullopt;
}

class TiledMapLoader {
public:
    TiledMapLoader(std::string source, const MapExpectations& expect, TiledFiles files)
        : read_(source), expect_(expect), files_(std::move(files)) {
        map_.source = std::move(source);
    }

    LevelMap load(const std::string& bytes) {
        const Json doc = parse_tiled_map(bytes, map_.source);
        try {
            read_header(doc);
            read_properties(doc);
            read_layers(read_.array(doc, "layers", "map"));
        } catch (const Json::exception& e) {
            // Every member is checked before it is read; this is the net under that.
            read_.refuse("map", std::string("unexpected JSON: ") + e.what());
        }
        finish_packs();
        check_level_map(map_, spots_, expect_);
        return std::move(map_);
    }

private:
    void read_header(const Json& doc) {
        if (!doc.is_object()) read_.refuse("map", "is not a JSON object");
        if (doc.contains("type") && label(doc, "type") != "map") read_.refuse("map", "is not a Tiled map");
        if (read_.text(doc, "orientation", "map") != "orthogonal") read_.refuse("map", "must be orthogonal");
        infinite_ = flag(doc, "infinite");
        map_.columns = side(doc, "width");
        map_.rows = side(doc, "height");
        tile_width_ = static_cast<double>(read_.integer(doc, "tilewidth", "map"));
        const auto tile_height = read_.integer(doc, "tileheight", "map");
        if (tile_width_ <= 0 || static_cast<double>(tile_height) != tile_width_)
            read_.refuse("map", "tiles must be square (tilewidth equal to tileheight, above 0)");
        read_tilesets(read_.array(doc, "tilesets", "map"));
    }

    int side(const Json& j, const char* key, const std::string& owner = "map") const {
        const long long cells = read_.integer(j, key, owner);
        if (cells < 1 || cells > kMaxCells)
            read_.refuse(owner, std::string("\"") + key + "\" must be 1 to " + std::to_string(kMaxCells));
        return static_cast<int>(cells);
    }

    void read_properties(const Json& doc) {
        const auto title = read_.string_property(doc, "title", "map");
        if (!title || title->empty()) read_.refuse("map", "needs a string property \"title\"");
        map_.title = *title;
        const auto environment = read_.int_property(doc, "environment", "map");
        if (!environment || (*environment != 1 && *environment != 2))
            read_.refuse("map", "needs an int property \"environment\" of 1 or 2");
        map_.environment = static_cast<int>(*environment);
        map_.cell_size = read_.number_property(doc, "cell_size", "map").value_or(1.0);
        if (!(map_.cell_size > 0)) read_.refuse("map", "property \"cell_size\" must be above 0");
        map_.origin_x = read_.number_property(doc, "origin_x", "map").value_or(0.0);
        map_.origin_z = read_.number_property(doc, "origin_z", "map").value_or(0.0);
        // Tile (0, 0)'s north-west corner; the grid's origin follows once the Ground layer says where it lies.
        west_x_ = map_.origin_x;
        north_z_ = map_.origin_z + map_.rows * map_.cell_size;
    }

    // Which tile ids are not walkable, from the tilesets the map embeds or names.
    void read_tilesets(const Json& tilesets) {
        for (const Json& entry : tilesets) {
            Json external;
            if (entry.is_object() && entry.contains("source")) {
                const std::string source = label(entry, "source");
                try {
                    external = files_.tileset(source);
                } catch (const TiledFileError& e) {
                    read_.refuse("tileset " + in_quotes(source), e.what());
                }
                external["firstgid"] = read_.integer(entry, "firstgid", "tileset " + in_quotes(source));
            }
            const Json& set = external.is_null() ? entry : external;
            const std::string owner = "tileset " + in_quotes(label(set, "name"));
            const long long first = read_.integer(set, "firstgid", owner);
            const long long count = read_.integer(set, "tilecount", owner);
            if (first < 1 || first > kGidMask || count < 0 || count > kGidMask)
                read_.refuse(owner, "\"firstgid\" or \"tilecount\" is out of range");
            last_gid_ = std::max(last_gid_, first + count - 1);
            const auto tiles = set.find("tiles");
            if (tiles == set.end()) continue;
            if (!tiles->is_array()) read_.refuse(owner, "\"tiles\" is not an array");
            for (const Json& tile : *tiles) {
                const long long id = read_.integer(tile, "id", owner);
                if (id < 0 || id >= count) read_.refuse(owner, "tile " + std::to_string(id) + " is not in the tileset");
                const std::string tile_owner = owner + " tile " + std::to_string(id);
                if (read_.bool_property(tile, "walkable", tile_owner) == false) not_walkable_.insert(first + id);
            }
        }
    }

    // The Ground layer first, wherever it is: it says where the grid lies.
    void read_layers(const Json& layers) {
        visit_layers(layers, true);
        if (!ground_read_) read_.refuse("map", "has no tile layer \"Ground\"");
        visit_layers(layers, false);
        if (!spawn_read_) read_.refuse("map", "has no PlayerSpawn point");
    }

    void visit_layers(const Json& layers, bool ground, int depth = 0) {
        for (const Json& layer : layers) {
            const std::string name = label(layer, "name");
            const std::string owner = "layer " + in_quotes(name);
            const std::string type = read_.text(layer, "type", owner);
            if (type == "group" && depth >= kMaxGroupDepth)
                read_.refuse(owner, "groups nest deeper than " + std::to_string(kMaxGroupDepth));
            if (type == "group") visit_layers(read_.array(layer, "layers", owner), ground, depth + 1);
            if (ground && type == "tilelayer" && name == "Ground") read_ground(layer, owner);
            if (!ground && type == "objectgroup")
                for (const Json& object : read_.array(layer, "objects", owner)) read_object(object, layer, owner);
        }
    }

    void read_ground(const Json& layer, const std::string& owner) {
        if (ground_read_) read_.refuse(owner, "there is more than one Ground layer");
        ground_read_ = true;
        const std::string encoding = layer.contains("encoding") ? read_.text(layer, "encoding", owner) : "csv";
        if (encoding != "csv" && encoding != "base64")
            read_.refuse(owner, "unknown encoding " + in_quotes(encoding) + " (csv or base64)");
        const std::string compression = layer.contains("compression") ? read_.text(layer, "compression", owner) : "";
        if (!infinite_) {
            if (read_.integer(layer, "width", owner) != map_.columns || read_.integer(layer, "height", owner) != map_.rows)
                read_.refuse(owner, "is not the size of the map");
            const std::vector<std::uint32_t> gids = tile_numbers(layer, encoding, compression, owner, {0, 0, map_.columns, map_.rows});
            fill_walkable(gids, owner, {0, 0, map_.columns, map_.rows});
            return;
        }
        // An infinite map: the grid spans the layer's bounds, and each chunk fills its part of it.
        const Area bounds{bound(layer, "startx", owner), bound(layer, "starty", owner), side(layer, "width", owner),
                          side(layer, "height", owner)};
        map_.columns = bounds.width;
        map_.rows = bounds.height;
        map_.origin_x = west_x_ + bounds.x * map_.cell_size;
        map_.origin_z = north_z_ - (bounds.y + bounds.height) * map_.cell_size;
        map_.walkable.assign(static_cast<std::size_t>(bounds.width) * static_cast<std::size_t>(bounds.height), 0);
        for (const Json& chunk : read_.array(layer, "chunks", owner)) {
            const Area area{bound(chunk, "x", owner), bound(chunk, "y", owner), side(chunk, "width", owner),
                            side(chunk, "height", owner)};
            const std::string chunk_owner = owner + " chunk at " + std::to_string(area.x) + ", " + std::to_string(area.y);
            if (area.x < bounds.x || area.y < bounds.y || area.x + area.width > bounds.x + bounds.width ||
                area.y + area.height > bounds.y + bounds.height)
                read_.refuse(chunk_owner, "lies outside the layer's bounds");
            fill_walkable(tile_numbers(chunk, encoding, compression, chunk_owner, area), chunk_owner,
                          {area.x - bounds.x, area.y - bounds.y, area.width, area.height});
        }
    }

    // A rectangle of tiles: its north-west tile and its size.
    struct Area {
        int x = 0, y = 0, width = 0, height = 0;
    };

    int bound(const Json& j, const char* key, const std::string& owner) const {
        const long long v = read_.integer(j, key, owner);
        if (v < -kMaxCells * 16 || v > kMaxCells * 16) read_.refuse(owner, std::string("\"") + key + "\" is out of range");
        return static_cast<int>(v);
    }

    // The tile numbers of a layer or chunk: a CSV array, or decoded base64.
    std::vector<std::uint32_t> tile_numbers(const Json& holder, const std::string& encoding, const std::string& compression,
                                            const std::string& owner, Area area) const {
        const auto cells = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
        if (cells > kMaxTilesInAll - tiles_read_)
            read_.refuse(owner, "takes the map past the " + std::to_string(kMaxTilesInAll) + " tiles a map may hold in all");
        tiles_read_ += cells;
        if (encoding == "base64") {
            try {
                return decode_tile_data(read_.text(holder, "data", owner), compression, cells);
            } catch (const TileDataError& e) {
                read_.refuse(owner, e.what());
            }
        }
        const Json& data = read_.array(holder, "data", owner);
        if (data.size() != cells)
            read_.refuse(owner, "has " + std::to_string(data.size()) + " tiles, the " + (infinite_ ? "chunk " : "map ") +
                                    std::to_string(cells));
        std::vector<std::uint32_t> gids(cells);
        for (std::size_t k = 0; k < cells; ++k) {
            if (!data[k].is_number_unsigned() || data[k].get<std::uint64_t>() > 0xFFFFFFFFull)
                read_.refuse(owner, where(k, area) + " is not a tile number");
            gids[k] = static_cast<std::uint32_t>(data[k].get<std::uint64_t>());
        }
        return gids;
    }

    static std::string where(std::size_t k, Area area) {
        return "the tile at column " + std::to_string(area.x + static_cast<int>(k % static_cast<std::size_t>(area.width))) +
               ", row " + std::to_string(area.y + static_cast<int>(k / static_cast<std::size_t>(area.width)));
    }

    // `at`: where the tiles sit in the grid, in Tiled's rows (row 0 north).
    void fill_walkable(const std::vector<std::uint32_t>& gids, const std::string& owner, Area at) {
        if (map_.walkable.empty()) map_.walkable.assign(static_cast<std::size_t>(map_.columns) * static_cast<std::size_t>(map_.rows), 0);
        // Tiled's row 0 is the top (north) edge; the grid's row 0 is the south one.
        for (std::size_t k = 0; k < gids.size(); ++k) {
            const auto gid = static_cast<long long>(gids[k] & kGidMask);
            if (gid > last_gid_) read_.refuse(owner, where(k, {0, 0, at.width, at.height}) + " belongs to no tileset");
            const auto column = static_cast<std::size_t>(at.x) + k % static_cast<std::size_t>(at.width);
            const auto tiled_row = static_cast<std::size_t>(at.y) + k / static_cast<std::size_t>(at.width);
            const std::size_t row = static_cast<std::size_t>(map_.rows) - 1 - tiled_row;
            map_.walkable[row * static_cast<std::size_t>(map_.columns) + column] = gid != 0 && !is_not_walkable(gid);
        }
    }

    bool is_not_walkable(long long gid) const {
        return not_walkable_.count(gid) != 0;
    }

    // Tiled pixels (y down from the north edge) to world metres.
    double world_x(double px) const { return west_x_ + px / tile_width_ * map_.cell_size; }
    double world_z(double py) const { return north_z_ - py / tile_width_ * map_.cell_size; }

    // An instance of a template: the template's object, with what the instance gives in its place.
    Json instance(const Json& object, const std::string& layer_owner) {
        const std::string what = describe(object, "object");
        if (label(object, "template").empty()) read_.refuse(what, "\"template\" is not a file name");
        try {
            return files_.instance(object);
        } catch (const TiledFileError& e) {
            read_.refuse(what + " of " + layer_owner, "template " + std::string(e.what()));
        }
    }

    void read_object(const Json& given, const Json& layer, const std::string& layer_owner) {
        if (!given.is_object()) read_.refuse(layer_owner, "holds an object that is not a JSON object");
        const Json object = given.contains("template") ? instance(given, layer_owner) : given;
        // Tiled 1.8 writes "type"; 1.9 and later write "class".
        std::string kind = label(object, "type");
        if (kind.empty()) kind = label(object, "class");
        const std::string what = describe(object, kind);
        if (kind.empty())
            read_.refuse(what, "has no class (wall, building, crate, cover, PlayerSpawn, Enemy, HealthPickup, "
                               "GrenadePickup, Objective, EnemySpawn)");
        if (const auto box = obstacle_kind(kind)) return read_obstacle(object, *box, what);
        const engine::Vec3 at = centre_of(object, what);
        if (kind == "PlayerSpawn") return read_spawn(object, at, what);
        if (kind == "Enemy") return read_enemy(object, layer, at, what);
        if (kind == "HealthPickup" || kind == "GrenadePickup") map_.pickups.push_back({kind, at});
        else if (kind == "Objective") read_objective(object, at, what);
        else if (kind == "EnemySpawn") map_.enemy_spawns.push_back(at);
        else read_.refuse(what, "unknown class " + in_quotes(kind) +
                                   " (wall, building, crate, cover, PlayerSpawn, Enemy, HealthPickup, GrenadePickup, "
                                   "Objective, EnemySpawn)");
        spots_.push_back({what, at});
    }

    engine::Vec3 centre_of(const Json& object, const std::string& what) const {
        const double x = read_.number(object, "x", what) + read_.number_or(object, "width", 0, what) / 2;
        const double y = read_.number(object, "y", what) + read_.number_or(object, "height", 0, what) / 2;
        return {world_x(x), 0, world_z(y)};
    }

    void read_obstacle(const Json& object, Obstacle::Kind kind, const std::string& what) {
        if (flag(object, "point") || object.contains("ellipse") || object.contains("polygon") ||
            object.contains("polyline"))
            read_.refuse(what, "must be a rectangle");
        if (read_.number_or(object, "rotation", 0, what) != 0) read_.refuse(what, "must not be rotated");
        const double x = read_.number(object, "x", what), y = read_.number(object, "y", what);
        const double w = read_.number(object, "width", what), h = read_.number(object, "height", what);
        const auto height = read_.number_property(object, "height", what);
        if (!height) read_.refuse(what, "needs a float property \"height\" in metres");
        Obstacle box;
        box.name = label(object, "name");
        if (box.name.empty()) box.name = what;
        box.kind = kind;
        box.min_x = world_x(x);
        box.max_x = world_x(x + w);
        box.min_z = world_z(y + h);
        box.max_z = world_z(y);
        box.height = *height;
        map_.obstacles.push_back(std::move(box));
    }

    void read_spawn(const Json& object, engine::Vec3 at, const std::string& what) {
        if (spawn_read_) read_.refuse(what, "a map has one PlayerSpawn only");
        spawn_read_ = true;
        map_.player_spawn = at;
        map_.player_facing = read_.number_property(object, "facing", what).value_or(0.0);
        spots_.push_back({what, at, true});
    }

    void read_enemy(const Json& object, const Json& layer, engine::Vec3 at, const std::string& what) {
        auto pack = read_.int_property(object, "pack", what);
        if (!pack) pack = read_.int_property(layer, "pack", what);
        if (!pack) read_.refuse(what, "has no int property \"pack\" (on the object or its layer)");
        if (expect_.own_mission) {
            if (*pack < 0 || *pack >= kMostOwnPacks)
                read_.refuse(what, "is in pack " + std::to_string(*pack) + ", a map's packs are 0 to " +
                                       std::to_string(kMostOwnPacks - 1));
        } else {
            if (expect_.packs == 0) read_.refuse(what, "this level has no enemy packs");
            if (*pack < 0 || *pack >= expect_.packs)
                read_.refuse(what, "is in pack " + std::to_string(*pack) + ", the level has packs 0 to " +
                                       std::to_string(expect_.packs - 1));
        }
        const double facing =
            read_.number_property(object, "facing", what).value_or(read_.number_or(object, "rotation", 0, what));
        if (!std::isfinite(facing)) read_.refuse(what, "property \"facing\" must be a finite number of degrees");
        const auto p = static_cast<std::size_t>(*pack);
        if (map_.packs.size() <= p) map_.packs.resize(p + 1), map_.pack_facings.resize(p + 1);
        map_.packs[p].push_back(at);
        map_.pack_facings[p].push_back(facing);
        spots_.push_back({what, at});
    }

    void read_objective(const Json& object, engine::Vec3 at, const std::string& what) {
        if (map_.objective) read_.refuse(what, "a map has one Objective only");
        MapObjective objective;
        objective.name = label(object, "name");
        if (objective.name.empty()) read_.refuse(what, "needs the name of its scene object (\"Tank\", ...)");
        objective.model = read_.string_property(object, "model", what).value_or(default_model(objective.name));
        objective.radius = read_.number_property(object, "radius", what).value_or(objective.radius);
        if (!(objective.radius > 0)) read_.refuse(what, "property \"radius\" must be above 0");
        objective.at = at;
        map_.objective = std::move(objective);
    }

    // Every pack the level has exists, even when the map left one empty,
    // so that the count check names it.
    void finish_packs() {
        if (static_cast<int>(map_.packs.size()) < expect_.packs) {
            map_.packs.resize(static_cast<std::size_t>(expect_.packs));
            map_.pack_facings.resize(static_cast<std::size_t>(expect_.packs));
        }
    }

    MapReader read_;
    mutable std::size_t tiles_read_ = 0;  // of kMaxTilesInAll
    const MapExpectations& expect_;
    TiledFiles files_;
    LevelMap map_;
    bool infinite_ = false;
    double west_x_ = 0, north_z_ = 0;
    std::vector<PlacedSpot> spots_;
    double tile_width_ = 1;
    long long last_gid_ = 0;
    std::set<long long> not_walkable_;
    bool ground_read_ = false;
    bool spawn_read_ = false;
};

}  // namespace

LevelMap parse_level_map(const std::string& bytes, const std::string& source, const MapExpectations& expect) {
    return TiledMapLoader(source, expect, TiledFiles({}, {})).load(bytes);
}

LevelMap load_level_map(const std::filesystem::path& file, const MapExpectations& expect) {
    return load_level_map(file, expect, levels_directory());
}

LevelMap load_level_map(const std::filesystem::path& file, const MapExpectations& expect,
                        const std::filesystem::path& root) {
    std::filesystem::path directory = file.parent_path();
    if (directory.empty()) directory = ".";
    return TiledMapLoader(file.string(), expect, TiledFiles(directory, root)).load(read_map_file(file));
}

}  // namespace combat
