#include "app/command_line.h"

#include <array>
#include <string_view>

#include "app/driver_numbers.h"
#include "app/driver_words.h"

namespace commando::driver {

namespace {

constexpr std::array<std::string_view, 4> kPlatforms{"LinuxPlayer", "Android", "IPhonePlayer", "OSXPlayer"};

// One option with its value; false with line.error set on misuse.
bool take_option(std::string_view name, const std::optional<std::string>& value, CommandLine& line) {
    const auto need = [&]() -> bool {
        if (value) return true;
        line.error = "option " + std::string(name) + " needs a value";
        return false;
    };
    const auto bad = [&](std::string_view expected) {
        line.error = "bad value " + quote_word(*value) + " for " + std::string(name) + " (" + std::string(expected) + ")";
        return false;
    };
    if (name == "--log") {
        if (value) {
            line.error = "option --log takes no value";
            return false;
        }
        line.log = true;
        return true;
    }
    if (name == "--prefs") {
        if (!need()) return false;
        if (value->empty()) return bad("a file path");
        line.prefs = *value;
        return true;
    }
    if (name == "--seed") {
        if (!need()) return false;
        // Whole numbers from 0 to 4294967295.
        const auto v = parse_number(*value);
        if (!v || *v < 0 || *v > 4294967295.0 || *v != static_cast<double>(static_cast<std::uint64_t>(*v)) ||
            value->find_first_not_of("0123456789") != std::string::npos)
            return bad("a whole number from 0 to 4294967295");
        line.seed = static_cast<std::uint32_t>(*v);
        return true;
    }
    if (name == "--fps") {
        if (!need()) return false;
        const auto v = parse_int(*value);
        if (!v || *v < 1 || *v > 1000) return bad("a whole number from 1 to 1000");
        line.fps = *v;
        return true;
    }
    if (name == "--platform") {
        if (!need()) return false;
        for (const std::string_view p : kPlatforms)
            if (*value == p) {
                line.platform = *value;
                return true;
            }
        return bad("LinuxPlayer, Android, IPhonePlayer or OSXPlayer");
    }
    if (name == "--ads" || name == "--store") {
        if (!need()) return false;
        if (*value != "manual" && *value != "auto") return bad("manual or auto");
        (name == "--ads" ? line.ads_auto : line.store_auto) = *value == "auto";
        return true;
    }
    line.error = "unknown option " + quote_word(name);
    return false;
}

bool option_takes_value(std::string_view name) { return name != "--log"; }

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    std::size_t i = 0;
    if (!args.empty() && !args[0].starts_with("-")) {
        if (args[0] == "run") line.mode = Mode::Run;
        else if (args[0] == "drive") line.mode = Mode::Drive;
        else {
            line.error = "unknown command " + quote_word(args[0]);
            return line;
        }
        i = 1;
    }
    bool options_done = false;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (options_done || !arg.starts_with("--") || arg == "-") {
            if (line.mode != Mode::Run) {
                line.error = "unexpected argument " + quote_word(arg);
                return line;
            }
            line.files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_done = true;
            continue;
        }
        if (arg == "--help") {
            line.mode = Mode::Help;
            return line;
        }
        const std::size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        std::optional<std::string> value;
        if (eq != std::string::npos) value = arg.substr(eq + 1);
        else if (option_takes_value(name) && i + 1 < args.size()) value = args[++i];
        if (!take_option(name, value, line)) return line;
    }
    if (line.mode == Mode::Run && line.files.empty()) line.error = "run needs at least one FILE";
    return line;
}

SessionConfig session_config(const CommandLine& line, const std::optional<std::filesystem::path>& player_prefs) {
    const bool playing = line.mode == Mode::Play;
    SessionConfig config;
    config.fps = line.fps.value_or(60);
    config.prefs_path = line.prefs ? line.prefs : playing ? player_prefs : std::nullopt;
    config.launch.seed = line.seed.value_or(1);
    config.launch.platform_name = line.platform.value_or("LinuxPlayer");
    config.launch.ads_auto = line.ads_auto.value_or(playing);
    config.launch.store_auto = line.store_auto.value_or(playing);
    config.launch.launch_urls = playing;
    config.launch.log_to_stderr = line.log;
    return config;
}

}  // namespace commando::driver
