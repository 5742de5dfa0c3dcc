#pragma once

#include <filesystem>

namespace engine {

// The folder that holds the game's data (levels/, fonts/). An installed
// program finds it beside itself, at ../share/commando from its binary, so
// that it runs from any directory; else $COMMANDO_DATA_DIR when that is
// set; else the data folder of the source tree the program was built from,
// so that a build tree runs as it is.
std::filesystem::path data_directory();

}  // namespace engine
