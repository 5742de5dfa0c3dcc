#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Why a file that must be a regular one is not: a phrase such as "a
// directory, not a regular file"; nothing for a regular file. `mode` is
// st_mode from stat or fstat.
std::optional<std::string> not_a_regular_file(mode_t mode);

// What sits at a store's path, when it can be nothing but refused: a store
// is a regular file, reached directly or through symbolic links. A
// directory, device, FIFO or socket there is another program's (or the
// system's) and is never moved, renamed or written; a link to nothing
// cannot be created through. Nothing at the path is no refusal.
std::optional<std::string> refused_store_path(const std::filesystem::path& path);

}  // namespace engine
