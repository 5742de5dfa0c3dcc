#include "platform/combat/tiled_document.h"

#include "platform/combat/level_map.h"
#include "platform/combat/tiled_files.h"
#include "platform/combat/tiled_xml.h"

namespace combat {

nlohmann::json parse_tiled_map(const std::string& bytes, const std::string& source) {
    if (looks_like_xml(bytes) || source.ends_with(".tmx")) {
        try {
            return xml_map(bytes);
        } catch (const TiledFileError& e) {
            throw MapError(source + ": map: " + e.what());
        }
    }
    try {
        return nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number out of range
        // nlohmann's text starts with its own exception tag; the rest is the place and the fault.
        std::string what = e.what();
        if (const auto at = what.find("] "); at != std::string::npos) what.erase(0, at + 2);
        throw MapError(source + ": map: not valid JSON: " + what);
    }
}

}  // namespace combat
