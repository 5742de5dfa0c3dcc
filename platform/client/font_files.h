#pragma once

#include <string>

namespace client {

// The TrueType file of the canvas's text: the copy in the game's data
// folder (fonts/, as installed), else the system's DejaVu font (a build tree).
std::string font_file(bool bold);

}  // namespace client
