/*
 * Reads a map file within a size cap and turns a failed read into a MapError naming the file.
 */
#include "platform/combat/map_file_reader.h"

#include "platform/combat/level_map.h"
#include "platform/engine/safe_file.h"

namespace combat {

std::string read_map_file(const std::filesystem::path& file) {
    engine::FileRead read = engine::read_regular_file(file, kMaxMapFileBytes, "a map");
    if (read.ok()) return std::move(read.bytes);
    const std::string source = file.string() + ": map: ";
    // The reason is matched by its exact text; any other wording is passed on below.
    if (read.missing || read.reason == "Permission denied")
        throw MapError(source + "cannot be read (missing or not readable)");
    throw MapError(source + read.reason);
}

}  // namespace combat
