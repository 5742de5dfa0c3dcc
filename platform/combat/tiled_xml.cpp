#include "platform/combat/tiled_xml.h"

#include "platform/combat/level_map.h"
#include "platform/combat/tiled_files.h"

#if COMMANDO_MAP_CODECS
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#endif

namespace combat {

using Json = nlohmann::json;

bool looks_like_xml(const std::string& bytes) {
    const std::size_t first = bytes.find_first_not_of(" \t\r\n");
    // A UTF-8 byte order mark, which some editors write, before the '<'.
    if (first != std::string::npos && bytes.compare(first, 3, "\xEF\xBB\xBF") == 0)
        return bytes.size() > first + 3 && bytes[first + 3] == '<';
    return first != std::string::npos && bytes[first] == '<';
}

#if COMMANDO_MAP_CODECS

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// The document, or TiledFileError("not valid XML: parse error at line L,
// column C: what"), the place counted as a text editor counts it.
pugi::xml_document parse_xml(const std::string& bytes) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
    if (result) return doc;
    const auto offset = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(result.offset, 0, static_cast<std::ptrdiff_t>(bytes.size())));
    const auto line = 1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset), '\n');
    const std::size_t line_start = bytes.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t column = line_start == std::string::npos || offset == 0 ? offset + 1 : offset - line_start;
    throw TiledFileError("not valid XML: parse error at line " + std::to_string(line) + ", column " +
                         std::to_string(column) + ": " + result.description());
}

// The number `parse` (std::stoll or std::stod) reads from the whole of
// `text`; none when the text holds anything else or is out of range.
template <class Parse>
auto whole_number_in(const std::string& text, Parse parse) -> std::optional<decltype(parse(text, nullptr))> {
    std::size_t used = 0;
    try {
        const auto v = parse(text, &used);
        if (used == text.size()) return v;
    } catch (const std::logic_error&) {  // no number at all, or out of range
    }
    return std::nullopt;
}

std::optional<long long> whole_in(const std::string& text) {
    return whole_number_in(text, [](const std::string& t, std::size_t* used) { return std::stoll(t, used); });
}

std::optional<double> real_in(const std::string& text) {
    return whole_number_in(text, [](const std::string& t, std::size_t* used) { return std::stod(t, used); });
}

// An attribute as the JSON form types it: a whole number, another number,
// else its text (which the loader then refuses as not a number).
Json number_of(const pugi::xml_attribute& attribute) {
    const std::string text = attribute.as_string();
    if (const auto whole = whole_in(text)) return *whole;
    if (const auto real = real_in(text)) return *real;
    return text;
}

// Sets out[key] from the attribute, when there is one.
void copy_number(Json& out, const pugi::xml_node& node, const char* key) {
    if (const pugi::xml_attribute a = node.attribute(key)) out[key] = number_of(a);
}

void copy_text(Json& out, const pugi::xml_node& node, const char* key) {
    if (const pugi::xml_attribute a = node.attribute(key)) out[key] = a.as_string();
}

// How a property whose text is not of its type is met: refused here (a
// tileset or template file, named in the message), or kept as text for
// the loader to refuse with the object's name.
struct PropertyRule {
    bool strict = false;
    std::string name;
};

// One <property>: its text typed as a JSON map types it.
Json property_value(const pugi::xml_node& property, const PropertyRule& rule) {
    const std::string type = property.attribute("type").as_string("string");
    const pugi::xml_attribute attribute = property.attribute("value");
    const std::string text = attribute ? attribute.as_string() : property.text().as_string();
    const auto refuse = [&](const char* what) -> Json {
        if (!rule.strict) return text;
        throw TiledFileError(rule.name + ": property " + quoted(property.attribute("name").as_string()) + " " + what);
    };
    if (type == "bool") {
        if (text != "true" && text != "false") return refuse("is not true or false");
        return text == "true";
    }
    if (type == "int" || type == "object") {
        const auto v = whole_in(text);
        return v ? Json(*v) : refuse("is not a whole number");
    }
    if (type == "float") {
        const auto v = real_in(text);
        return v ? Json(*v) : refuse("is not a number");
    }
    return text;
}

void copy_properties(Json& out, const pugi::xml_node& node, const PropertyRule& rule) {
    const pugi::xml_node list = node.child("properties");
    if (!list) return;
    Json properties = Json::array();
    for (const pugi::xml_node& p : list.children("property"))
        properties.push_back({{"name", p.attribute("name").as_string()},
                              {"type", p.attribute("type").as_string("string")},
                              {"value", property_value(p, rule)}});
    out["properties"] = std::move(properties);
}

Json tileset_from_xml(const pugi::xml_node& set, const PropertyRule& rule) {
    Json out{{"name", set.attribute("name").as_string()}};
    copy_number(out, set, "tilecount");
    Json tiles = Json::array();
    for (const pugi::xml_node& tile : set.children("tile")) {
        Json t = Json::object();
        copy_number(t, tile, "id");
        copy_properties(t, tile, rule);
        tiles.push_back(std::move(t));
    }
    out["tiles"] = std::move(tiles);
    return out;
}

Json object_from_xml(const pugi::xml_node& object, const PropertyRule& rule) {
    Json out = Json::object();
    for (const char* text : {"name", "type", "class", "template"}) copy_text(out, object, text);
    for (const char* number : {"id", "x", "y", "width", "height", "rotation"}) copy_number(out, object, number);
    for (const char* shape : {"point", "ellipse", "polygon", "polyline"})
        if (object.child(shape)) out[shape] = true;
    copy_properties(out, object, rule);
    return out;
}

// A tile number as the JSON form holds it; other text stays text, which
// the loader refuses as "not a tile number".
Json tile_number(const std::string& text) {
    if (!text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos) {
        const auto v = std::stoull(text);
        if (v <= 0xFFFFFFFFull) return static_cast<std::uint64_t>(v);
    }
    return text;
}

// CSV tile data: numbers between commas and line breaks (Tiled ends each
// row but the last with a comma).
Json csv_tiles(const std::string& text) {
    Json tiles = Json::array();
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        std::string cell = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t first = cell.find_first_not_of(" \t\r\n");
        cell = first == std::string::npos ? std::string() : cell.substr(first, cell.find_last_not_of(" \t\r\n") - first + 1);
        if (comma == std::string::npos) {
            if (!cell.empty() || tiles.empty()) tiles.push_back(tile_number(cell));
            return tiles;
        }
        tiles.push_back(tile_number(cell));
        start = comma + 1;
    }
}

// The tiles of a <data> or <chunk>, in the encoding of their <data>.
Json tiles_of(const pugi::xml_node& holder, const std::string& encoding) {
    if (encoding == "csv") return csv_tiles(holder.text().as_string());
    if (!encoding.empty()) {  // base64, or an unknown encoding the loader names
        std::string text = holder.text().as_string();
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }),
                   text.end());
        return text;
    }
    Json tiles = Json::array();  // the oldest form: one <tile gid="..."/> a cell
    for (const pugi::xml_node& tile : holder.children("tile"))
        tiles.push_back(tile_number(tile.attribute("gid").as_string("0")));
    return tiles;
}

Json tile_layer(const pugi::xml_node& layer) {
    Json out{{"type", "tilelayer"}, {"name", layer.attribute("name").as_string()}};
    copy_number(out, layer, "width");
    copy_number(out, layer, "height");
    const pugi::xml_node data = layer.child("data");
    if (!data) return out;  // the loader says what is missing
    const std::string encoding = data.attribute("encoding").as_string();
    if (!encoding.empty()) out["encoding"] = encoding;
    copy_text(out, data, "compression");
    if (!data.child("chunk")) {
        out["data"] = tiles_of(data, encoding);
        return out;
    }
    // An infinite map's layer: its bounds are the chunks' (the JSON form's startx and starty).
    Json chunks = Json::array();
    long long west = 0, north = 0, east = 0, south = 0;
    for (const pugi::xml_node& chunk : data.children("chunk")) {
        Json c = Json::object();
        for (const char* key : {"x", "y", "width", "height"}) copy_number(c, chunk, key);
        c["data"] = tiles_of(chunk, encoding);
        const long long x = chunk.attribute("x").as_llong(), y = chunk.attribute("y").as_llong();
        const long long w = chunk.attribute("width").as_llong(), h = chunk.attribute("height").as_llong();
        if (chunks.empty()) west = x, north = y, east = x + w, south = y + h;
        west = std::min(west, x), north = std::min(north, y), east = std::max(east, x + w), south = std::max(south, y + h);
        chunks.push_back(std::move(c));
    }
    out["chunks"] = std::move(chunks);
    out["startx"] = west;
    out["starty"] = north;
    out["width"] = east - west;
    out["height"] = south - north;
    return out;
}

Json layers_of(const pugi::xml_node& parent, const PropertyRule& rule, int depth = 0) {
    if (depth > kMaxGroupDepth)
        throw TiledFileError("layer " + quoted(parent.attribute("name").as_string()) + ": groups nest deeper than " +
                             std::to_string(kMaxGroupDepth));
    Json layers = Json::array();
    for (const pugi::xml_node& node : parent.children()) {
        const std::string kind = node.name();
        Json layer;
        if (kind == "layer") {
            layer = tile_layer(node);
        } else if (kind == "objectgroup") {
            layer = {{"type", "objectgroup"}, {"name", node.attribute("name").as_string()}, {"objects", Json::array()}};
            for (const pugi::xml_node& object : node.children("object")) layer["objects"].push_back(object_from_xml(object, rule));
        } else if (kind == "group") {
            layer = {{"type", "group"}, {"name", node.attribute("name").as_string()}, {"layers", layers_of(node, rule, depth + 1)}};
        } else if (kind == "imagelayer") {
            layer = {{"type", "imagelayer"}, {"name", node.attribute("name").as_string()}};
        } else {
            continue;
        }
        copy_properties(layer, node, rule);
        layers.push_back(std::move(layer));
    }
    return layers;
}

Json tilesets_of(const pugi::xml_node& map, const PropertyRule& rule) {
    Json tilesets = Json::array();
    for (const pugi::xml_node& set : map.children("tileset")) {
        Json entry = set.attribute("source") ? Json{{"source", set.attribute("source").as_string()}} : tileset_from_xml(set, rule);
        copy_number(entry, set, "firstgid");
        tilesets.push_back(std::move(entry));
    }
    return tilesets;
}

// A tileset's or template's file: its syntax error starts with its name.
pugi::xml_document parse_named_file(const std::string& bytes, const std::string& name) {
    try {
        return parse_xml(bytes);
    } catch (const TiledFileError& e) {
        throw TiledFileError(name + " is " + e.what());
    }
}

}  // namespace

Json xml_map(const std::string& bytes) {
    const pugi::xml_document doc = parse_xml(bytes);
    const pugi::xml_node map = doc.child("map");
    if (!map) throw TiledFileError("is not a Tiled map (its root element is not <map>)");
    const PropertyRule lenient;
    Json out{{"type", "map"}};
    copy_text(out, map, "orientation");
    for (const char* key : {"width", "height", "tilewidth", "tileheight"}) copy_number(out, map, key);
    out["infinite"] = map.attribute("infinite").as_int() != 0;
    copy_properties(out, map, lenient);
    out["tilesets"] = tilesets_of(map, lenient);
    out["layers"] = layers_of(map, lenient);
    return out;
}

Json xml_tileset(const std::string& bytes, const std::string& name) {
    const pugi::xml_document doc = parse_named_file(bytes, name);
    const pugi::xml_node set = doc.child("tileset");
    if (!set) throw TiledFileError(name + " holds no <tileset>");
    return tileset_from_xml(set, {true, name});
}

Json xml_template_object(const std::string& bytes, const std::string& name) {
    const pugi::xml_document doc = parse_named_file(bytes, name);
    const pugi::xml_node object = doc.child("template").child("object");
    if (!object) throw TiledFileError(name + " holds no <object>");
    return object_from_xml(object, {true, name});
}

#else

namespace {
[[noreturn]] void xml_unread(const std::string& name) {
    throw TiledFileError(name + " is XML, which this build does not read: save it as JSON");
}
}  // namespace

Json xml_map(const std::string&) {
    throw TiledFileError("is a TMX map, which this build does not read: save it as JSON (.tmj)");
}
Json xml_tileset(const std::string&, const std::string& name) { xml_unread(name); }
Json xml_template_object(const std::string&, const std::string& name) { xml_unread(name); }

#endif

}  // namespace combat
