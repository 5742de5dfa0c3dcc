#include "platform/combat/tiled_files.h"

#if COMMANDO_MAP_CODECS
#include <pugixml.hpp>
#endif

#include <optional>
#include <sstream>
#include <system_error>

#include "platform/engine/safe_file.h"

namespace combat {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxFileBytes = 16u << 20;  // a tileset or template is a few kilobytes

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

bool is_xml(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".tsx" || ext == ".tx" || ext == ".xml";
}

std::string read_whole(const std::filesystem::path& file, const std::string& name) {
    engine::FileRead read = engine::read_regular_file(file, kMaxFileBytes);
    if (read.missing) throw TiledFileError(name + " is missing or not a file");
    if (!read.ok()) throw TiledFileError(name + ": " + read.reason);
    return std::move(read.bytes);
}

Json parse_json(const std::string& bytes, const std::string& name) {
    try {
        return Json::parse(bytes);
    } catch (const Json::exception&) {
        throw TiledFileError(name + " is not valid JSON");
    }
}

#if COMMANDO_MAP_CODECS
pugi::xml_document parse_xml(const std::string& bytes, const std::string& name) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
    if (!result)
        throw TiledFileError(name + " is not valid XML (" + result.description() + " at byte " +
                             std::to_string(result.offset) + ")");
    return doc;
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

// One <property>: its text typed as a .tmj map types it.
Json property_value(const pugi::xml_node& property, const std::string& name) {
    const std::string type = property.attribute("type").as_string("string");
    const pugi::xml_attribute attribute = property.attribute("value");
    const std::string text = attribute ? attribute.as_string() : property.text().as_string();
    const std::string what = name + ": property " + quoted(property.attribute("name").as_string());
    if (type == "bool") {
        if (text != "true" && text != "false") throw TiledFileError(what + " is not true or false");
        return text == "true";
    }
    if (type == "int" || type == "object") {
        const auto v = whole_number_in(text, [](const std::string& t, std::size_t* used) { return std::stoll(t, used); });
        if (!v) throw TiledFileError(what + " is not a whole number");
        return *v;
    }
    if (type == "float") {
        const auto v = whole_number_in(text, [](const std::string& t, std::size_t* used) { return std::stod(t, used); });
        if (!v) throw TiledFileError(what + " is not a number");
        return *v;
    }
    return text;
}

Json properties_of(const pugi::xml_node& node, const std::string& name) {
    Json list = Json::array();
    for (const pugi::xml_node& p : node.child("properties").children("property"))
        list.push_back({{"name", p.attribute("name").as_string()},
                        {"type", p.attribute("type").as_string("string")},
                        {"value", property_value(p, name)}});
    return list;
}

Json tileset_from_xml(const pugi::xml_node& set, const std::string& name) {
    if (!set) throw TiledFileError(name + " holds no <tileset>");
    Json out{{"name", set.attribute("name").as_string()}, {"tilecount", set.attribute("tilecount").as_llong(-1)}};
    Json tiles = Json::array();
    for (const pugi::xml_node& tile : set.children("tile")) {
        Json t{{"id", tile.attribute("id").as_llong(-1)}};
        if (!tile.child("properties").empty()) t["properties"] = properties_of(tile, name);
        tiles.push_back(std::move(t));
    }
    out["tiles"] = std::move(tiles);
    return out;
}

Json object_from_xml(const pugi::xml_node& object, const std::string& name) {
    if (!object) throw TiledFileError(name + " holds no <object>");
    Json out = Json::object();
    for (const char* text : {"name", "type", "class"})
        if (const pugi::xml_attribute a = object.attribute(text)) out[text] = a.as_string();
    for (const char* number : {"width", "height", "rotation"})
        if (const pugi::xml_attribute a = object.attribute(number)) out[number] = a.as_double();
    for (const char* shape : {"point", "ellipse", "polygon", "polyline"})
        if (object.child(shape)) out[shape] = true;
    if (!object.child("properties").empty()) out["properties"] = properties_of(object, name);
    return out;
}

Json xml_tileset(const std::string& bytes, const std::string& name) {
    return tileset_from_xml(parse_xml(bytes, name).child("tileset"), name);
}

Json xml_template_object(const std::string& bytes, const std::string& name) {
    return object_from_xml(parse_xml(bytes, name).child("template").child("object"), name);
}
#else
// A build without an XML reader (the web's) reads the JSON forms only.
[[noreturn]] Json xml_unread(const std::string& name) {
    throw TiledFileError(name + " is XML, which this build does not read: save it as JSON (.tsj or .tj)");
}
Json xml_tileset(const std::string&, const std::string& name) { xml_unread(name); }
Json xml_template_object(const std::string&, const std::string& name) { xml_unread(name); }
#endif

}  // namespace

TiledFiles::TiledFiles(std::filesystem::path map_directory, std::filesystem::path root)
    : directory_(std::move(map_directory)), root_(std::move(root)) {}

std::filesystem::path TiledFiles::resolve(const std::string& source) const {
    if (directory_.empty()) throw TiledFileError(quoted(source) + " cannot be read: the map did not come from a file");
    if (source.empty()) throw TiledFileError("a file named \"\" cannot be read");
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(directory_ / source, error);
    const std::filesystem::path root = std::filesystem::weakly_canonical(root_, error);
    const std::filesystem::path inside = file.lexically_relative(root);
    if (error || inside.empty() || *inside.begin() == "..")
        throw TiledFileError(quoted(source) + " lies outside the levels folder " + root_.string());
    return file;
}

Json TiledFiles::tileset(const std::string& source) const {
    const std::filesystem::path file = resolve(source);
    const std::string name = quoted(source);
    const std::string bytes = read_whole(file, name);
    if (is_xml(file)) return xml_tileset(bytes, name);
    Json set = parse_json(bytes, name);
    if (!set.is_object()) throw TiledFileError(name + " is not a tileset");
    set.erase("firstgid");
    return set;
}

const Json& TiledFiles::template_object(const std::string& source) {
    if (const auto known = templates_.find(source); known != templates_.end()) return known->second;
    const std::filesystem::path file = resolve(source);
    const std::string name = quoted(source);
    const std::string bytes = read_whole(file, name);
    Json object;
    if (is_xml(file)) {
        object = xml_template_object(bytes, name);
    } else {
        const Json doc = parse_json(bytes, name);
        if (!doc.is_object() || !doc.contains("object") || !doc.at("object").is_object())
            throw TiledFileError(name + " is not an object template");
        object = doc.at("object");
    }
    return templates_.emplace(source, std::move(object)).first->second;
}

}  // namespace combat
