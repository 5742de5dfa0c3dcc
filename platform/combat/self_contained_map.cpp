/*
 * Reads a map into Tiled's JSON, then replaces in place what still points outside it or is packed:
 * external tilesets, object templates and base64 tile data. One Inliner handles the tilesets and
 * then the layer tree, descending into groups, with a single TiledFiles serving both. Faults in
 * the named files or in the tile data become a MapError that starts with the map's path, while
 * entries of an unexpected shape are passed over and stay in the result.
 */
#include "platform/combat/self_contained_map.h"

#include "platform/combat/level_map.h"
#include "platform/combat/level_map_rules.h"
#include "platform/combat/map_file_reader.h"
#include "platform/combat/tile_data.h"
#include "platform/combat/tiled_document.h"
#include "platform/combat/tiled_files.h"

namespace combat {

namespace {

using Json = nlohmann::json;

// Gives an empty string for a missing key, a value that is not a string or a j that is not an
// object, so callers can probe malformed entries without a throw.
std::string text_of(const Json& j, const char* key) {
    const auto it = j.find(key);
    return j.is_object() && it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

class Inliner {
public:
    Inliner(const std::filesystem::path& file, std::filesystem::path directory)
        : source_(file.string()), files_(std::move(directory), {}) {}

    void tilesets(Json& list) {
        if (!list.is_array()) return;
        for (Json& entry : list) {
            const std::string source = text_of(entry, "source");
            if (source.empty()) continue;
            Json set;
            try {
                set = files_.tileset(source);
            } catch (const TiledFileError& e) {
                refuse("tileset " + in_quotes(source), e.what());
            }
            // firstgid belongs to the map's entry, not to the tileset file, so it is carried over
            // before the entry is overwritten; an entry without one gets null.
            set["firstgid"] = entry.value("firstgid", Json());
            entry = std::move(set);
        }
    }

    void layers(Json& list, int depth = 0) {
        if (!list.is_array() || depth > kMaxGroupDepth) return;  // the loader refuses groups nested deeper
        for (Json& layer : list) {
            const std::string type = text_of(layer, "type");
            if (type == "group" && layer.contains("layers")) layers(layer["layers"], depth + 1);
            if (type == "tilelayer") tiles(layer);
            if (type == "objectgroup" && layer.contains("objects") && layer["objects"].is_array())
                for (Json& object : layer["objects"]) instance(object, text_of(layer, "name"));
        }
    }

private:
    [[noreturn]] void refuse(const std::string& object, const std::string& what) const {
        throw MapError(source_ + ": " + object + ": " + what);
    }

    // A layer's (or each of its chunks') base64 data as the CSV array it holds.
    void tiles(Json& layer) {
        if (text_of(layer, "encoding") != "base64") return;
        const std::string compression = text_of(layer, "compression");
        const std::string owner = "layer " + in_quotes(text_of(layer, "name"));
        const auto decode = [&](Json& holder) {
            const auto width = holder.find("width"), height = holder.find("height");
            // A side the loader would refuse is left for it to refuse, never decoded into memory.
            const auto side = [](const Json& v) {
                return v.is_number_integer() && v.get<long long>() > 0 && v.get<long long>() <= kMaxMapSide;
            };
            if (width == holder.end() || height == holder.end() || !side(*width) || !side(*height) || !holder.contains("data") ||
                !holder["data"].is_string())
                return false;
            try {
                // Both sides are within 1 to kMaxMapSide by now, and their product is the exact
                // count wanted: a 16 by 16 chunk must hold 256 numbers.
                holder["data"] = decode_tile_data(holder["data"].get<std::string>(), compression,
                                                  width->get<std::size_t>() * height->get<std::size_t>());
            } catch (const TileDataError& e) {
                refuse(owner, e.what());
            }
            return true;
        };
        bool whole = true;
        if (layer.contains("chunks") && layer["chunks"].is_array()) {
            // decode stands first so that && cannot skip it: later chunks are still decoded after
            // one was left alone.
            for (Json& chunk : layer["chunks"]) whole = decode(chunk) && whole;
        } else {
            whole = decode(layer);
        }
        if (!whole) return;  // the loader refuses what was left
        // The data is now an array of numbers, so the keys that call it packed must go; they stay
        // if any part was left undecoded.
        layer.erase("encoding");
        layer.erase("compression");
    }

    void instance(Json& object, const std::string& layer) {
        if (text_of(object, "template").empty()) return;
        try {
            object = files_.instance(object);
        } catch (const TiledFileError& e) {
            refuse("object of layer " + in_quotes(layer), "template " + std::string(e.what()));
        }
    }

    std::string source_;
    TiledFiles files_;
};

}  // namespace

nlohmann::json self_contained_map(const std::filesystem::path& file) {
    Json doc = parse_tiled_map(read_map_file(file), file.string());
    std::filesystem::path directory = file.parent_path();
    // A bare file name such as map.tmj has an empty parent path, so the current directory stands
    // in for it.
    if (directory.empty()) directory = ".";
    Inliner inliner(file, directory);
    if (doc.is_object()) {
        if (doc.contains("tilesets")) inliner.tilesets(doc["tilesets"]);
        if (doc.contains("layers")) inliner.layers(doc["layers"]);
    }
    return doc;
}

}  // namespace combat
