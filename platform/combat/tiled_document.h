#pragma once

#include <string>

#include <nlohmann/json.hpp>

// The bytes of a map file as Tiled's JSON document: a .tmj parsed, a .tmx
// (or bytes that start with '<') read through tiled_xml.h into the same shape.
namespace combat {

// Throws MapError "SOURCE: map: not valid JSON: ..." (or "not valid XML:
// ...", with the line and column of the fault).
nlohmann::json parse_tiled_map(const std::string& bytes, const std::string& source);

}  // namespace combat
