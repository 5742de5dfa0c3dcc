#pragma once

#include <string>

namespace engine {

// Writes all of bytes to path, made or emptied first, and puts them on the
// disk before it returns; the reason on failure (strerror's words), else
// empty. A link at the path is not followed.
std::string write_whole_file(const std::string& path, const std::string& bytes);

}  // namespace engine
