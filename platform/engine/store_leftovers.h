#pragma once

#include <filesystem>

namespace engine {

// Removes what earlier runs of this program left beside the store at
// `path` and nobody holds any more: the private files a store is built in
// before it takes its name ("<name>.new-XXXXXX", six letters or digits,
// and its "-journal") that a kill stopped half-way, and the separate
// "<name>.lock" of old builds. Only regular files of exactly those names,
// each only when no running process holds its lock. The caller holds the
// store's own lock, so no copy of this program is making a store here now.
void remove_store_leftovers(const std::filesystem::path& path);

}  // namespace engine
