// Reads a level map in Tiled's JSON map format (.tmj) into a LevelMap.
//
// The conventions a designer follows in the Tiled editor:
// - an orthogonal, finite map with square tiles; one tile is one ground cell
//   of the map property "cell_size" metres (default 1); north is up;
// - a tile layer "Ground": an empty cell is no ground, a tile is walkable
//   ground unless its tile in the (embedded) tileset has the bool property
//   "walkable" false (water, rubble);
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
//   optionally "origin_x", "origin_z": where the map's south-west corner lies.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/combat/level_map.h"
#include "platform/combat/level_map_rules.h"

namespace combat {

namespace {

using Json = nlohmann::json;

constexpr int kMaxCells = 4096;  // a side; far beyond any map a fight needs
constexpr std::uint32_t kGidMask = 0x0FFFFFFF;  // Tiled keeps flip flags in the top bits

std::string in_quotes(const std::string& s) { return "\"" + s + "\""; }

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
    TiledMapLoader(std::string source, const MapExpectations& expect) : read_(source), expect_(expect) {
        map_.source = std::move(source);
    }

    LevelMap load(const std::string& bytes) {
        const Json doc = parse(bytes);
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
    Json parse(const std::string& bytes) const {
        try {
            return Json::parse(bytes);
        } catch (const Json::exception& e) {  // a syntax error, or a number out of range
            // nlohmann's text starts with its own exception tag; the rest is the place and the fault.
            std::string what = e.what();
            if (const auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
            read_.refuse("map", "not valid JSON: " + what);
        }
    }

    void read_header(const Json& doc) {
        if (!doc.is_object()) read_.refuse("map", "is not a JSON object");
        if (doc.contains("type") && label(doc, "type") != "map") read_.refuse("map", "is not a Tiled map");
        if (read_.text(doc, "orientation", "map") != "orthogonal") read_.refuse("map", "must be orthogonal");
        if (flag(doc, "infinite")) read_.refuse("map", "must not be infinite (uncheck Infinite in Map Properties)");
        map_.columns = static_cast<int>(side(doc, "width"));
        map_.rows = static_cast<int>(side(doc, "height"));
        tile_width_ = static_cast<double>(read_.integer(doc, "tilewidth", "map"));
        const auto tile_height = read_.integer(doc, "tileheight", "map");
        if (tile_width_ <= 0 || static_cast<double>(tile_height) != tile_width_)
            read_.refuse("map", "tiles must be square (tilewidth equal to tileheight, above 0)");
        read_tilesets(read_.array(doc, "tilesets", "map"));
    }

    long long side(const Json& doc, const char* key) const {
        const long long cells = read_.integer(doc, key, "map");
        if (cells < 1 || cells > kMaxCells)
            read_.refuse("map", std::string("\"") + key + "\" must be 1 to " + std::to_string(kMaxCells));
        return cells;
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
    }

    // Which tile ids are not walkable; an external tileset cannot be read
    // from the map alone, so the map must embed it.
    void read_tilesets(const Json& tilesets) {
        for (const Json& set : tilesets) {
            const std::string owner = "tileset " + in_quotes(label(set, "name"));
            if (set.is_object() && set.contains("source"))
                read_.refuse("tileset " + in_quotes(label(set, "source")),
                             "is external; embed it in the map");
            const long long first = read_.integer(set, "firstgid", owner);
            const long long count = read_.integer(set, "tilecount", owner);
            if (first < 1 || first > kGidMask || count < 0 || count > kGidMask)
                read_.refuse(owner, "\"firstgid\" or \"tilecount\" is out of range");
            last_gid_ = std::max(last_gid_, first + count - 1);
            const auto tiles = set.find("tiles");
            if (tiles == set.end()) continue;
            for (const Json& tile : *tiles) {
                const long long id = read_.integer(tile, "id", owner);
                if (id < 0 || id >= count) read_.refuse(owner, "tile " + std::to_string(id) + " is not in the tileset");
                const std::string tile_owner = owner + " tile " + std::to_string(id);
                if (read_.bool_property(tile, "walkable", tile_owner) == false) not_walkable_.insert(first + id);
            }
        }
    }

    void read_layers(const Json& layers) {
        for (const Json& layer : layers) {
            const std::string name = label(layer, "name");
            const std::string owner = "layer " + in_quotes(name);
            const std::string type = read_.text(layer, "type", owner);
            if (type == "group") read_layers(read_.array(layer, "layers", owner));
            if (type == "tilelayer" && name == "Ground") read_ground(layer, owner);
            if (type == "objectgroup")
                for (const Json& object : read_.array(layer, "objects", owner)) read_object(object, layer, owner);
        }
        if (!ground_read_) read_.refuse("map", "has no tile layer \"Ground\"");
        if (!spawn_read_) read_.refuse("map", "has no PlayerSpawn point");
    }

    void read_ground(const Json& layer, const std::string& owner) {
        if (ground_read_) read_.refuse(owner, "there is more than one Ground layer");
        ground_read_ = true;
        if (layer.contains("encoding") && layer.at("encoding") != "csv")
            read_.refuse(owner, "store it as CSV (Map Properties: Tile Layer Format)");
        if (read_.integer(layer, "width", owner) != map_.columns || read_.integer(layer, "height", owner) != map_.rows)
            read_.refuse(owner, "is not the size of the map");
        const Json& data = read_.array(layer, "data", owner);
        const auto cells = static_cast<std::size_t>(map_.columns) * static_cast<std::size_t>(map_.rows);
        if (data.size() != cells)
            read_.refuse(owner, "has " + std::to_string(data.size()) + " tiles, the map " + std::to_string(cells));
        map_.walkable.assign(cells, 0);
        // Tiled's row 0 is the top (north) edge; the grid's row 0 is the south one.
        for (std::size_t k = 0; k < cells; ++k) {
            const std::size_t column = k % static_cast<std::size_t>(map_.columns);
            const std::size_t tiled_row = k / static_cast<std::size_t>(map_.columns);
            const auto where = [&] {
                return "the tile at column " + std::to_string(column) + ", row " + std::to_string(tiled_row);
            };
            if (!data[k].is_number_unsigned()) read_.refuse(owner, where() + " is not a tile number");
            const auto gid = static_cast<long long>(data[k].get<std::uint64_t>() & kGidMask);
            if (gid > last_gid_) read_.refuse(owner, where() + " belongs to no tileset");
            const std::size_t row = static_cast<std::size_t>(map_.rows) - 1 - tiled_row;
            map_.walkable[row * static_cast<std::size_t>(map_.columns) + column] = gid != 0 && !is_not_walkable(gid);
        }
    }

    bool is_not_walkable(long long gid) const {
        return not_walkable_.count(gid) != 0;
    }

    // Tiled pixels (y down from the north edge) to world metres.
    double world_x(double px) const { return map_.origin_x + px / tile_width_ * map_.cell_size; }
    double world_z(double py) const { return map_.origin_z + (map_.rows - py / tile_width_) * map_.cell_size; }

    void read_object(const Json& object, const Json& layer, const std::string& layer_owner) {
        if (!object.is_object()) read_.refuse(layer_owner, "holds an object that is not a JSON object");
        std::string kind = label(object, "type");
        if (kind.empty()) kind = label(object, "class");
        const std::string what = describe(object, kind);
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
        if (expect_.packs == 0) read_.refuse(what, "this level has no enemy packs");
        if (*pack < 0 || *pack >= expect_.packs)
            read_.refuse(what, "is in pack " + std::to_string(*pack) + ", the level has packs 0 to " +
                                   std::to_string(expect_.packs - 1));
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
    const MapExpectations& expect_;
    LevelMap map_;
    std::vector<PlacedSpot> spots_;
    double tile_width_ = 1;
    long long last_gid_ = 0;
    std::set<long long> not_walkable_;
    bool ground_read_ = false;
    bool spawn_read_ = false;
};

}  // namespace

LevelMap parse_level_map(const std::string& bytes, const std::string& source, const MapExpectations& expect) {
    return TiledMapLoader(source, expect).load(bytes);
}

LevelMap load_level_map(const std::filesystem::path& file, const MapExpectations& expect) {
    const std::string source = file.string();
    std::ifstream in(file, std::ios::binary);
    if (!in) throw MapError(source + ": map: cannot be read (missing or not readable)");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) throw MapError(source + ": map: cannot be read");
    return parse_level_map(bytes.str(), source, expect);
}

}  // namespace combat
