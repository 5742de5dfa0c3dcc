#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

// The files a Tiled map names beside itself: external tilesets (.tsx, or
// .tsj) and object templates (.tx, or .tj). Each is read into the JSON
// shape the same thing has when it is inside a .tmj map, so that the map
// loader reads one shape.
namespace combat {

// A named file that cannot be used; what() says why, naming the file.
class TiledFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TiledFiles {
public:
    // `map_directory`: the folder of the map, which names files relative
    // to itself; `root`: the folder no named file may lie outside (empty:
    // none, for a designer's own map wherever it lies). An empty
    // map_directory is a map read from bytes, which can name no file.
    TiledFiles(std::filesystem::path map_directory, std::filesystem::path root);

    // An embedded tileset's members without "firstgid": "name",
    // "tilecount" and "tiles" (each "id", "properties").
    nlohmann::json tileset(const std::string& source) const;
    // The template's object: "name", "type" (or "class"), "width",
    // "height", "rotation", "point"/"ellipse"/"polygon"/"polyline" and
    // "properties"; read once per file.
    const nlohmann::json& template_object(const std::string& source);
    // An instance of a template (`object` holds a string "template"): the
    // template's object with what the instance gives in its place, its
    // properties one by one.
    nlohmann::json instance(const nlohmann::json& object);

private:
    std::filesystem::path resolve(const std::string& source) const;

    std::filesystem::path directory_, root_;
    std::map<std::string, nlohmann::json> templates_;
};

}  // namespace combat
