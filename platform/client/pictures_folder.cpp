/*
 * Chooses the folder and file name for a screenshot from the environment, the user's XDG settings
 * and the time. It only works out paths and creates neither folder nor file.
 */
#include "platform/client/pictures_folder.h"

#include <fstream>
#include <string>

namespace client {

namespace {

namespace fs = std::filesystem;

// A variable set to nothing counts as unset.
const char* variable(const Environment& env, const char* name) {
    const char* v = env(name);
    return v && *v ? v : nullptr;
}

// XDG_PICTURES_DIR as user-dirs.dirs writes it: XDG_PICTURES_DIR="$HOME/Pictures",
// the path quoted, absolute or under $HOME.
std::optional<fs::path> from_user_dirs(const fs::path& file, const char* home) {
    // A file that cannot be opened yields no lines, so the result is empty and the caller falls
    // back.
    std::ifstream in(file);
    std::string line;
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    while (std::getline(in, line)) {
        if (!line.starts_with(kKey)) continue;
        std::string value = line.substr(kKey.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.starts_with("$HOME")) {
            if (!home) return std::nullopt;
            // Drops the five characters of $HOME: with home /home/p, "$HOME/Pictures" becomes
            // /home/p/Pictures.
            value = home + value.substr(5);
        }
        // A relative path is passed over and the search goes on to later lines.
        if (fs::path(value).is_absolute()) return fs::path(value);
    }
    return std::nullopt;
}

}  // namespace

// The first source that answers wins: the variable, then user-dirs.dirs, then Pictures under the
// home folder. Without any of them there is no folder.
std::optional<fs::path> screenshot_folder(const Environment& env) {
    const char* home = variable(env, "HOME");
    if (const char* pictures = variable(env, "XDG_PICTURES_DIR")) return fs::path(pictures) / "commando";
    std::optional<fs::path> config;
    if (const char* c = variable(env, "XDG_CONFIG_HOME")) config = fs::path(c);
    else if (home) config = fs::path(home) / ".config";
    if (config)
        if (std::optional<fs::path> pictures = from_user_dirs(*config / "user-dirs.dirs", home))
            return *pictures / "commando";
    if (home) return fs::path(home) / "Pictures" / "commando";
    return std::nullopt;
}

std::string kept_file_stem(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // The stamp takes 24 characters and its terminator.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "commando-%Y%m%d-%H%M%S", &local);
    return stamp;
}

fs::path screenshot_file(const fs::path& folder, std::time_t now) {
    const std::string stamp = kept_file_stem(now);
    std::error_code ec;
    fs::path file = folder / (stamp + ".png");
    // symlink_status does not follow links, so a dangling link also counts as taken. A second
    // picture in the same second gets "-2". A path whose status cannot be read ends the loop as if
    // free.
    for (int n = 2; fs::exists(fs::symlink_status(file, ec)); ++n)
        file = folder / (stamp + "-" + std::to_string(n) + ".png");
    return file;
}

}  // namespace client
