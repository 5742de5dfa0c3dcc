/*
 * Turns the file names found in a Tiled map into JSON values. A name goes through resolve() for
 * its path, then the bytes are read, and the extension picks the XML or the JSON reader. Template
 * objects are kept after their first read, and instance() lays a map object over a copy of one.
 * Problems found here are thrown as TiledFileError, with the name as the map wrote it.
 */
#include "platform/combat/tiled_files.h"

#include "platform/combat/tiled_xml.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <system_error>

#include "platform/engine/safe_file.h"

namespace combat {

namespace {

using Json = nlohmann::json;

constexpr std::size_t kMaxFileBytes = 16u << 20;  // a tileset or template is a few kilobytes

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// Goes by the extension alone, never the bytes: .tsj and .tj, like anything else unlisted, are
// parsed as JSON.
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


}  // namespace

TiledFiles::TiledFiles(std::filesystem::path map_directory, std::filesystem::path root)
    : directory_(std::move(map_directory)), root_(std::move(root)) {}

std::filesystem::path TiledFiles::resolve(const std::string& source) const {
    // Checked before the join: with no map folder, the source would be taken relative to the
    // working directory.
    if (directory_.empty()) throw TiledFileError(quoted(source) + " cannot be read: the map did not come from a file");
    if (source.empty()) throw TiledFileError("a file named \"\" cannot be read");
    std::error_code error;
    const std::filesystem::path file = std::filesystem::weakly_canonical(directory_ / source, error);
    if (root_.empty()) return file;  // a designer's own map: its files lie where the designer keeps them
    const std::filesystem::path root = std::filesystem::weakly_canonical(root_, error);
    // Links and ".." are already followed in both paths, so comparing them as text is enough. With
    // root /data/levels, /data/levels/sets/a.tsx gives sets/a.tsx and passes; /data/other/a.tsx
    // gives ../other/a.tsx and is refused.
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
    // The key is the source as written, so two spellings of one file are read separately. A failed
    // read throws before anything is stored, and the next call tries again.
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

Json TiledFiles::instance(const Json& object) {
    const auto source = object.find("template");
    // A copy, so that the overrides below leave the kept template unchanged for its other
    // instances.
    Json merged = template_object(source->get<std::string>());
    for (const auto& [key, value] : object.items())
        if (key != "template" && key != "properties") merged[key] = value;
    if (const auto own = object.find("properties"); own != object.end() && own->is_array()) {
        Json& properties = merged["properties"];
        if (!properties.is_array()) properties = Json::array();
        const auto name_of = [](const Json& p) {
            return p.is_object() && p.contains("name") && p.at("name").is_string() ? p.at("name").get<std::string>() : std::string();
        };
        // A property of the same name is replaced whole, in its place; a new one goes to the end.
        // A template's hp 50 and speed 2 with an instance's hp 80 give hp 80 and speed 2.
        for (const Json& p : *own) {
            const auto same = std::find_if(properties.begin(), properties.end(), [&](const Json& q) { return name_of(q) == name_of(p); });
            if (same != properties.end()) *same = p;
            else properties.push_back(p);
        }
    }
    return merged;
}

}  // namespace combat
