#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace commando::sim {

// The bytes of a regular file of at most `limit` bytes, opened without
// blocking (a FIFO is never waited on); else why not, as a phrase.
std::optional<std::string> read_small_file(const std::filesystem::path& file, std::size_t limit, std::string& out);

// Writes the file whole or not at all: a temporary beside it, created
// afresh (never through a link), then renamed into place. What is already
// at the path stays as it was when any step fails. Returns why, as one
// line naming the file, or nothing.
std::optional<std::string> write_file_atomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace commando::sim
