#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace combat {

// The largest map file read: the shipped maps are tens of kilobytes.
inline constexpr std::size_t kMaxMapFileBytes = std::size_t{16} << 20;

// The bytes of a map file. Only a regular file of at most kMaxMapFileBytes
// is read; anything else (missing, a directory, a FIFO or device, which
// would block or never end, a file too large) throws MapError with one line
// naming the file. A FIFO is never waited on.
std::string read_map_file(const std::filesystem::path& file);

}  // namespace combat
