/*
 * Picks the regular or bold font file, preferring the copy in the data directory. The error code
 * makes a failed lookup count as absent instead of throwing.
 */
#include "platform/client/font_files.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/data_directory.h"

namespace client {

std::string font_file(bool bold) {
    const char* name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::error_code error;
    const std::filesystem::path shipped = engine::data_directory() / "fonts" / name;
    if (std::filesystem::is_regular_file(shipped, error)) return shipped.string();
    return std::string("/usr/share/fonts/truetype/dejavu/") + name;
}

}  // namespace client
