/*
 * Turns the player's settings into TOML text and back, forgiving damage one setting at a time.
 * Reading passes through stages that shield the next: a size limit, a scan for deep nesting, the
 * toml++ parse, then SettingsReader, which starts from the defaults and overwrites a field only
 * with a value that passes its check. A failure before the reader leaves every default, while a
 * bad value costs only itself. Writing builds the whole document anew from the settings. A new
 * setting needs a line in both read_one and text_of, and a new section also a name in
 * known_section.
 */
#include "platform/client/settings_file.h"

#include <SDL2/SDL_keyboard.h>

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/engine/safe_file.h"

namespace client {

namespace {

using services::PlayerSettings;

// A settings file is a few hundred bytes; anything near this is not one.
constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;
// toml++ reads dotted keys, table headers and nested values by recursion:
// a file that nests deeper than any setting does is refused before it.
constexpr int kMaxSettingsDepth = 64;

// The line of the first key or value that nests deeper than
// kMaxSettingsDepth (dotted parts, brackets or braces); 0 when none does.
int line_nesting_too_deep(std::string_view text) {
    // The scan counts two things apart: open brackets and braces, which may span lines, and the
    // dotted parts of the current key, which start at 1 because a key without dots is one part.
    int line = 1, depth = 0, parts = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            parts = 1;
        } else if (c == '#') {
            while (i + 1 < text.size() && text[i + 1] != '\n') ++i;
        } else if (c == '"' || c == '\'') {
            // Skipped whole, multi-line ones too: what a string holds never nests.
            const bool triple = text.substr(i, 3) == std::string(3, c);
            // A view of the quote mark itself, one or three characters long, so the same loop
            // finds the end of either kind of string.
            const std::string_view end = triple ? std::string_view(text.data() + i, 3) : std::string_view(&text[i], 1);
            std::size_t k = i + end.size();
            while (k < text.size() && text.substr(k, end.size()) != end) {
                if (!triple && text[k] == '\n') break;  // unclosed: toml++ stops here too
                // In double quotes a backslash takes the next character with it, so an escaped
                // quote does not end the string. Single-quoted TOML strings have no escapes, and a
                // backslash there is plain text.
                if (c == '"' && text[k] == '\\') ++k;
                else if (text[k] == '\n') ++line;
                ++k;
            }
            // After an unclosed string i stops just before the newline, so the main loop still
            // sees it, counts the line and resets the parts. Otherwise i lands on the closing
            // mark's last character; the min covers a string that runs to the end of the text.
            if (k < text.size() && text[k] == '\n') i = k - 1;
            else i = std::min(text.size(), k + end.size()) - 1;
        } else if (c == '[' || c == '{') {
            // Table headers count here too: [[a]] goes to 2 and comes back to 0. The 65th open
            // bracket is the first one refused.
            if (++depth > kMaxSettingsDepth) return line;
        } else if (c == ']' || c == '}') {
            // A stray closing bracket must not take the depth below 0, or it would buy room for
            // extra nesting later. Whether the brackets match is left to toml++.
            depth = std::max(0, depth - 1);
        } else if (c == '.') {
            // The point in a number such as 1.5 counts as well, which does no harm: the equals
            // sign or comma before it has set parts back to 1, so it only reaches 2.
            if (++parts > kMaxSettingsDepth) return line;
        } else if (c == '=' || c == ',') {
            parts = 1;
        }
    }
    return 0;
}

// Reads one file's settings, telling each damaged or unknown one.
class SettingsReader {
public:
    SettingsReader(const std::filesystem::path& file, std::ostream& warnings) : file_(file.string()), warnings_(warnings) {}

    // Both s and defaults start out equal. Only s is changed, so defaults can still supply the
    // value that a warning names. A section that is not a table, such as a bare key at the top of
    // the file, is told once and skipped, and so is an unknown section with everything in it.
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
    // The first gate for a section: a name absent here is refused whole, and its keys never reach
    // read_one.
    static bool known_section(const std::string& name) {
        return name == "mouse" || name == "view" || name == "display" || name == "keys" || name == "game" ||
               name == "touch" || name == "sound";
    }

    // Only stores the message with its line number; read prints them all once they are sorted. For
    // a setting the line is the one its value stands on.
    void warn(const toml::node& node, const std::string& key, const std::string& what) {
        const auto line = node.source().begin.line;
        told_.emplace_back(line, "commando: " + file_ + ":" + std::to_string(line) + ": " + key + ": " + what + "\n");
    }

    // Accepts whole numbers too, so sensitivity = 2 reads as 2.0, while a quoted "2" is refused.
    // Both ends of the range are allowed. TOML can spell inf and nan, and neither gets through. On
    // refusal `out` is left alone and so keeps the default it came with.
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

    // Each known setting returns from its own line, so reaching the last line means that nothing
    // matched. The full name, such as mouse.sensitivity, is used only for the warnings.
    void read_one(const std::string& section, const std::string& key, const toml::node& value, PlayerSettings& s,
                  const PlayerSettings& d) {
        const std::string full = section + "." + key;
        if (section == "mouse" && key == "sensitivity") return number(value, full, s.mouse_sensitivity, services::kSensitivityRange, d.mouse_sensitivity);
        if (section == "mouse" && key == "invert_y") return boolean(value, full, s.invert_y, d.invert_y);
        if (section == "view" && key == "field_of_view") return number(value, full, s.field_of_view, services::kFieldOfViewRange, d.field_of_view);
        if (section == "display" && key == "vsync") return boolean(value, full, s.vsync, d.vsync);
        if (section == "display" && key == "fullscreen") return boolean(value, full, s.fullscreen, d.fullscreen);
        if (section == "display" && key == "frame_rate_cap") {
            // Takes TOML integers only, so 60.0 is refused. Zero lies outside the range and is let
            // in separately, as it means no cap: 0 and 60 pass, 10 does not.
            const std::optional<std::int64_t> v = value.value_exact<std::int64_t>();
            if (v && (*v == 0 || (*v >= services::kLowestFrameRateCap && *v <= services::kFrameRateCapRange.max))) {
                s.frame_rate_cap = static_cast<int>(*v);
                return;
            }
            return warn(value, full, "not 0 (no cap) or a whole number from 30 to 500; the default 0 is used");
        }
        if (section == "display" && key == "quality") {
            const std::optional<std::string> v = value.value_exact<std::string>();
            // Compares with the same quality_name that text_of writes, so what is saved here reads
            // back as the same quality. The match is exact, capitals included.
            for (const auto q : {services::RenderQuality::Auto, services::RenderQuality::Low, services::RenderQuality::High})
                if (v && *v == services::quality_name(q)) {
                    s.quality = q;
                    return;
                }
            return warn(value, full, "not \"auto\", \"low\" or \"high\"; the default \"auto\" is used");
        }
        if (section == "sound" && key == "music_volume") return number(value, full, s.music_volume, services::kVolumeRange, d.music_volume);
        if (section == "sound" && key == "effects_volume") return number(value, full, s.effects_volume, services::kVolumeRange, d.effects_volume);
        if (section == "display" && key == "show_frame_rate") return boolean(value, full, s.show_frame_rate, d.show_frame_rate);
        if (section == "keys") return key_binding(key, value, full, s, d);
        if (section == "game" && key == "difficulty") return difficulty(value, full, s.difficulty, d.difficulty);
        if (section == "touch" && key == "sensitivity") return number(value, full, s.touch_sensitivity, services::kSensitivityRange, d.touch_sensitivity);
        if (section == "touch" && key == "invert_y") return boolean(value, full, s.touch_invert_y, d.touch_invert_y);
        if (section == "touch" && key == "aim_assist") return boolean(value, full, s.aim_assist, d.aim_assist);
        warn(value, full, "unknown setting, ignored");
    }

    void difficulty(const toml::node& value, const std::string& key, combat::Difficulty& out, combat::Difficulty fallback) {
        const std::optional<std::string> name = value.value_exact<std::string>();
        // A value that is not a string and a string that names no difficulty both end up as an
        // empty d, and so share one warning.
        if (const auto d = name ? combat::difficulty_named(*name) : std::nullopt) {
            out = *d;
            return;
        }
        warn(value, key, "not \"easy\", \"normal\" or \"hard\"; the default \"" + std::string(combat::difficulty_name(fallback)) + "\" is used");
    }

    void key_binding(const std::string& action, const toml::node& value, const std::string& full, PlayerSettings& s,
                     const PlayerSettings& d) {
        // s.key_bindings already holds the defaults at this point, so its entries are also the
        // list of known actions. A binding only replaces the key of an existing entry; the file
        // can neither add an action nor remove one.
        const auto slot = std::find_if(s.key_bindings.begin(), s.key_bindings.end(), [&](const auto& b) { return b.first == action; });
        if (slot == s.key_bindings.end()) return warn(value, full, "unknown action, ignored");
        const std::optional<std::string> key = value.value_exact<std::string>();
        // SDL decides what a key name is. The name is kept as the player wrote it, not as a
        // scancode, so it can be written back as text.
        if (!key || SDL_GetScancodeFromName(key->c_str()) == SDL_SCANCODE_UNKNOWN)
            return warn(value, full, "not a key name (\"W\", \"Space\", \"Left Shift\"); the default \"" + d.key_of(action) + "\" is used");
        slot->second = *key;
    }

    std::string file_;
    std::ostream& warnings_;
    std::vector<std::pair<toml::source_index, std::string>> told_;
};

// The document holds every setting, changed or not, and nothing else: remarks or unknown keys a
// player put into the old file do not survive a save. toml++ sorts the keys of a table, so the
// order of the sections below is not the order in the file.
std::string text_of(const PlayerSettings& s) {
    toml::table keys;
    for (const auto& [action, key] : s.key_bindings) keys.insert(action, key);
    const toml::table doc{
        {"mouse", toml::table{{"sensitivity", s.mouse_sensitivity}, {"invert_y", s.invert_y}}},
        {"view", toml::table{{"field_of_view", s.field_of_view}}},
        {"display", toml::table{{"vsync", s.vsync}, {"fullscreen", s.fullscreen}, {"frame_rate_cap", s.frame_rate_cap},
                                 {"quality", std::string(services::quality_name(s.quality))},
                                 {"show_frame_rate", s.show_frame_rate}}},
        {"keys", std::move(keys)},
        {"game", toml::table{{"difficulty", std::string(combat::difficulty_name(s.difficulty))}}},
        {"touch", toml::table{{"sensitivity", s.touch_sensitivity}, {"invert_y", s.touch_invert_y},
                              {"aim_assist", s.aim_assist}}},
        {"sound", toml::table{{"music_volume", s.music_volume}, {"effects_volume", s.effects_volume}}},
    };
    std::ostringstream out;
    // The heading is written as text because a toml::table carries no comments.
    out << "# Commando's settings, written by its Settings panel.\n" << doc << "\n";
    return out.str();
}

}  // namespace

std::optional<std::filesystem::path> settings_path() {
    // A variable that is set but empty counts as unset, so it falls through to the next choice
    // rather than giving a path relative to the working directory.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "commando" / "settings.toml";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".config" / "commando" / "settings.toml";
    return std::nullopt;
}

PlayerSettings read_settings(const std::filesystem::path& file, std::ostream& warnings) {
    const engine::FileRead read = engine::read_regular_file(file, kMaxSettingsBytes);
    // Tested before ok(), so that a first start without a settings file brings no warning.
    if (read.missing) return {};
    if (!read.ok()) {
        warnings << "commando: " << read.error << "; every setting is at its default\n";
        return {};
    }
    // Must come before the parse, since it is the parser's recursion that it limits. The result is
    // a line number counted from 1, so 0 can stand for nothing found.
    if (const int line = line_nesting_too_deep(read.bytes)) {
        warnings << "commando: " << file.string() << ":" << line << ": a key or value nests deeper than "
                 << kMaxSettingsDepth << " levels; every setting is at its default\n";
        return {};
    }
    try {
        // The parse finishes before the reader looks at any value, so a syntax error near the end
        // of the file gives its one warning with no setting taken over and no other lines beside
        // it.
        return SettingsReader(file, warnings).read(toml::parse(read.bytes, file.string()));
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
    // The error code is tested rather than the return value, because create_directories also
    // returns false when the folder is already there.
    if (ec) {
        error = "cannot write " + file.string() + ": cannot make its folder: " + ec.message();
        return false;
    }
    // An empty text from replace_file means success; anything else is the reason, passed on in
    // `error`.
    if (const std::string why = engine::replace_file(file, text_of(settings)); !why.empty()) {
        error = "cannot write " + why;
        return false;
    }
    return true;
}

}  // namespace client
