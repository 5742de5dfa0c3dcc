/*
 * Finds the game's data by trying places in order: an installed copy, recognised from the running
 * binary's path, comes before the environment variable, and the compiled-in path is last.
 */
#include "platform/engine/data_directory.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// ../share/commando from the running binary, when it holds the maps.
std::filesystem::path installed_data() {
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    // A binary at /opt/bin/game gives /opt/share/commando; without a levels folder there, the
    // empty path tells both callers that nothing is installed.
    const std::filesystem::path data = (binary.parent_path() / ".." / "share" / "commando").lexically_normal();
    return std::filesystem::is_directory(data / "levels", error) ? data : std::filesystem::path();
}

}  // namespace

std::filesystem::path data_directory() {
    if (std::filesystem::path installed = installed_data(); !installed.empty()) return installed;
    if (const char* dir = std::getenv("COMMANDO_DATA_DIR"); dir && *dir) return dir;
    return COMMANDO_DATA_DIR;
}

std::filesystem::path own_data_folder(const std::string& kind) {
    std::error_code error;
    // Only this first choice is tested for the kind; a fallback below is returned even when it has
    // no such folder.
    if (std::filesystem::path given = data_directory() / kind; std::filesystem::is_directory(given, error)) return given;
    if (std::filesystem::path installed = installed_data(); !installed.empty()) return installed / kind;
    return std::filesystem::path(COMMANDO_DATA_DIR) / kind;
}

}  // namespace engine
