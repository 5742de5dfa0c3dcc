#include "platform/client/settings_file.h"

#include <SDL2/SDL_keyboard.h>
#include <fcntl.h>
#include <unistd.h>

#include <toml++/toml.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace client {

namespace {

using services::PlayerSettings;

// Reads one file's settings, telling each damaged or unknown one.
class SettingsReader {
public:
    SettingsReader(const std::filesystem::path& file, std::ostream& warnings) : file_(file.string()), warnings_(warnings) {}

    PlayerSettings read(const toml::table& doc) {
        PlayerSettings s;
        const PlayerSettings defaults;
        for (const auto& [section, node] : doc) {
            const std::string name(section.str());
            const toml::table* table = node.as_table();
            if (!table || !known_section(name)) {
                warn(node, name, table ? "unknown section, ignored" : "unknown setting, ignored");
                continue;
            }
            for (const auto& [key, value] : *table) read_one(name, std::string(key.str()), value, s, defaults);
        }
        // toml++ keeps a table's keys sorted: the warnings go out in the file's order.
        std::stable_sort(told_.begin(), told_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [line, text] : told_) warnings_ << text;
        return s;
    }

private:
    static bool known_section(const std::string& name) {
        return name == "mouse" || name == "view" || name == "display" || name == "keys" || name == "sound";
    }

    void warn(const toml::node& node, const std::string& key, const std::string& what) {
        const auto line = node.source().begin.line;
        told_.emplace_back(line, "commando: " + file_ + ":" + std::to_string(line) + ": " + key + ": " + what + "\n");
    }

    void number(const toml::node& value, const std::string& key, double& out, services::SettingRange range, double fallback) {
        const std::optional<double> v = value.is_integer() ? std::optional<double>(static_cast<double>(*value.value<std::int64_t>()))
                                                           : value.value_exact<double>();
        if (v && std::isfinite(*v) && *v >= range.min && *v <= range.max) {
            out = *v;
            return;
        }
        std::ostringstream why;
        why << "not a number from " << range.min << " to " << range.max << "; the default " << fallback << " is used";
        warn(value, key, why.str());
    }

    void boolean(const toml::node& value, const std::string& key, bool& out, bool fallback) {
        if (const std::optional<bool> v = value.value_exact<bool>()) {
            out = *v;
            return;
        }
        warn(value, key, std::string("not true or false; the default ") + (fallback ? "true" : "false") + " is used");
    }

    void read_one(const std::string& section, const std::string& key, const toml::node& value, PlayerSettings& s,
                  const PlayerSettings& d) {
        const std::string full = section + "." + key;
        if (section == "mouse" && key == "sensitivity") return number(value, full, s.mouse_sensitivity, services::kSensitivityRange, d.mouse_sensitivity);
        if (section == "mouse" && key == "invert_y") return boolean(value, full, s.invert_y, d.invert_y);
        if (section == "view" && key == "field_of_view") return number(value, full, s.field_of_view, services::kFieldOfViewRange, d.field_of_view);
        if (section == "display" && key == "vsync") return boolean(value, full, s.vsync, d.vsync);
        if (section == "display" && key == "fullscreen") return boolean(value, full, s.fullscreen, d.fullscreen);
        if (section == "display" && key == "frame_rate_cap") {
            const std::optional<std::int64_t> v = value.value_exact<std::int64_t>();
            if (v && (*v == 0 || (*v >= services::kLowestFrameRateCap && *v <= services::kFrameRateCapRange.max))) {
                s.frame_rate_cap = static_cast<int>(*v);
                return;
            }
            return warn(value, full, "not 0 (no cap) or a whole number from 30 to 500; the default 0 is used");
        }
        if (section == "sound" && key == "music_volume") return number(value, full, s.music_volume, services::kVolumeRange, d.music_volume);
        if (section == "sound" && key == "effects_volume") return number(value, full, s.effects_volume, services::kVolumeRange, d.effects_volume);
        if (section == "display" && key == "show_frame_rate") return boolean(value, full, s.show_frame_rate, d.show_frame_rate);
        if (section == "keys") return key_binding(key, value, full, s, d);
        warn(value, full, "unknown setting, ignored");
    }

    void key_binding(const std::string& action, const toml::node& value, const std::string& full, PlayerSettings& s,
                     const PlayerSettings& d) {
        const auto slot = std::find_if(s.key_bindings.begin(), s.key_bindings.end(), [&](const auto& b) { return b.first == action; });
        if (slot == s.key_bindings.end()) return warn(value, full, "unknown action, ignored");
        const std::optional<std::string> key = value.value_exact<std::string>();
        if (!key || SDL_GetScancodeFromName(key->c_str()) == SDL_SCANCODE_UNKNOWN)
            return warn(value, full, "not a key name (\"W\", \"Space\", \"Left Shift\"); the default \"" + d.key_of(action) + "\" is used");
        slot->second = *key;
    }

    std::string file_;
    std::ostream& warnings_;
    std::vector<std::pair<toml::source_index, std::string>> told_;
};

std::string text_of(const PlayerSettings& s) {
    toml::table keys;
    for (const auto& [action, key] : s.key_bindings) keys.insert(action, key);
    const toml::table doc{
        {"mouse", toml::table{{"sensitivity", s.mouse_sensitivity}, {"invert_y", s.invert_y}}},
        {"view", toml::table{{"field_of_view", s.field_of_view}}},
        {"display", toml::table{{"vsync", s.vsync}, {"fullscreen", s.fullscreen}, {"frame_rate_cap", s.frame_rate_cap},
                                {"show_frame_rate", s.show_frame_rate}}},
        {"keys", std::move(keys)},
        {"sound", toml::table{{"music_volume", s.music_volume}, {"effects_volume", s.effects_volume}}},
    };
    std::ostringstream out;
    out << "# Commando's settings, written by its Settings panel.\n" << doc << "\n";
    return out.str();
}

}  // namespace

std::optional<std::filesystem::path> settings_path() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "commando" / "settings.toml";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "commando" / "settings.toml";
    return std::nullopt;
}

PlayerSettings read_settings(const std::filesystem::path& file, std::ostream& warnings) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return {};
    try {
        return SettingsReader(file, warnings).read(toml::parse_file(file.string()));
    } catch (const toml::parse_error& e) {
        // One line: toml++ words some faults over several.
        std::string why(e.description());
        std::replace(why.begin(), why.end(), '\n', ' ');
        warnings << "commando: " << file.string() << ":" << e.source().begin.line << ": " << why
                 << "; every setting is at its default\n";
    }
    return {};
}

bool write_settings(const std::filesystem::path& file, const PlayerSettings& settings, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path fresh = file.string() + ".new";
    const std::string text = text_of(settings);
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<std::size_t>(n);
    }
    ok = ok && ::fsync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    ok = ok && ::rename(fresh.c_str(), file.c_str()) == 0;
    if (!ok) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        ::unlink(fresh.c_str());
        return false;
    }
    // The rename itself made durable.
    if (const int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace client
