#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The folder that holds the game's data (levels/, fonts/). An installed
// program finds it beside itself, at ../share/commando from its binary, so
// that it runs from any directory; else $COMMANDO_DATA_DIR when that is
// set; else the data folder of the source tree the program was built from,
// so that a build tree runs as it is.
std::filesystem::path data_directory();

// The folder of one kind of the game's own data (`fonts`): data_directory()'s
// when it holds one, else the program's own (installed, or its source
// tree's), so that a data folder given by $COMMANDO_DATA_DIR may hold only
// the maps a designer plays.
std::filesystem::path own_data_folder(const std::string& kind);

}  // namespace engine
