#pragma once

#include <string>

#include <nlohmann/json.hpp>

// Tiled's XML forms (a .tmx map, a .tsx tileset, a .tx template) read into
// the JSON shape the same thing has in Tiled's JSON forms, so that one
// loader reads both. A build without an XML reader (the web's, whose maps
// are turned into JSON when its site is made) throws for each.
namespace combat {

// The map as its .tmj would hold it. A number or typed property whose text
// is not of its type is kept as that text, so that the loader refuses it in
// the words it uses for a .tmj. Throws TiledFileError for text that is not
// XML ("not valid XML: parse error at line 3, column 7: ...") or not a map.
nlohmann::json xml_map(const std::string& bytes);

// A tileset file's members ("name", "tilecount", "tiles") and a template's
// object. `name` (the file, quoted) starts each message; a property whose
// text is not of its type is refused here.
nlohmann::json xml_tileset(const std::string& bytes, const std::string& name);
nlohmann::json xml_template_object(const std::string& bytes, const std::string& name);

// Whether bytes are XML rather than JSON: their first character that is no
// space is '<'.
bool looks_like_xml(const std::string& bytes);

}  // namespace combat
