#include "platform/client/frame_renderer.h"

namespace client {

// A page has no files of its own to write a picture to.
bool write_png(const std::string& path, const std::vector<std::uint8_t>&, int, int, std::string* error) {
    if (error) *error = "cannot write " + path + ": a browser page writes no files";
    return false;
}

}  // namespace client
