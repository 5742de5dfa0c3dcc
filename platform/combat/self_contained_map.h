#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

// A map in the one form every build of the game reads, the web's included
// (it has neither an XML reader nor the decompressors): Tiled's JSON, with
// its tilesets inside it, each template's object merged into its
// instances, and its tiles as CSV. The site's maps are made so from the
// levels folder, so that whatever the desktop plays the browser plays.
namespace combat {

// Throws MapError ("FILE: OBJECT: fault") when the map, or a file it
// names, cannot be read. What it cannot make sense of (a layer without a
// size) it leaves as it is, for the loader to refuse as it would refuse
// the original.
nlohmann::json self_contained_map(const std::filesystem::path& file);

}  // namespace combat
