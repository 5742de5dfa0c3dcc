#pragma once

#include <cstdint>
#include <vector>

namespace client {

// The program's icon at `size` x `size` pixels, RGBA rows from the top: a
// crosshair over a helmet-green badge, drawn from shapes so every size is sharp.
std::vector<std::uint8_t> draw_app_icon(int size);

}  // namespace client
