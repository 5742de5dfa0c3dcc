/*
 * Turns the program's arguments into a CommandLine, and a CommandLine into the SessionConfig a
 * session starts from. Arguments pass through three stages: take_apart filters out what CLI11 is
 * not asked about, CLI11 fills RawOptions with plain text, then check_values and check_modes
 * convert that text and settle the mode. The first misuse found becomes the line's error and ends
 * the parse, so callers must look at the error before using any other field. Defaults that depend
 * on the mode are left open here and filled in by session_config.
 */
#include "app/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <string_view>

#include "driver/lang/numbers.h"
#include "driver/lang/words.h"
#include "progress/keys.h"
#include "scenes/launch.h"

namespace commando::driver {

namespace {

// The options as CLI11 hands them over, still text: our own checks below
// word the errors.
struct RawOptions {
    // Unset means the option was not given; set but empty means it was given as `--store=`. The
    // checks below rely on that difference to refuse an empty value instead of ignoring it.
    std::optional<std::string> prefs, seed, fps, platform, ads, store, screenshot, after, level, map, record;
    bool log = false, text = false, window = false, fullscreen = false, reset_settings = false, check_maps = false,
         survival = false;
};

// The options that take a value, with where each one's text goes.
std::array<std::pair<std::string_view, std::optional<std::string> RawOptions::*>, 11> valued_options() {
    // Shared by declare, is_option_name and take_apart, so a new entry is parsed, recognised and
    // checked for repeats at once. Its value still has to be checked and copied in check_values,
    // and the array size raised.
    return {{{"--prefs", &RawOptions::prefs},
             {"--seed", &RawOptions::seed},
             {"--fps", &RawOptions::fps},
             {"--platform", &RawOptions::platform},
             {"--ads", &RawOptions::ads},
             {"--store", &RawOptions::store},
             {"--screenshot", &RawOptions::screenshot},
             {"--after", &RawOptions::after},
             {"--level", &RawOptions::level},
             {"--map", &RawOptions::map},
             {"--record", &RawOptions::record}}};
}

// Must name the same flags as declare. One missing here would still parse, but would escape
// take_apart's checks for a repeat and for a value given to a flag.
constexpr std::array<std::string_view, 7> kFlags{"--log", "--text", "--window", "--fullscreen", "--reset-settings",
                                                 "--check-maps", "--survival"};

// CLI11 keeps references to the fields of raw and writes them during the parse, so raw has to
// outlive that call.
void declare(CLI::App& app, RawOptions& raw) {
    for (const auto& [name, field] : valued_options()) app.add_option(std::string(name), raw.*field);
    app.add_flag("--log", raw.log)->disable_flag_override();
    app.add_flag("--text", raw.text)->disable_flag_override();
    app.add_flag("--window", raw.window)->disable_flag_override();
    app.add_flag("--fullscreen", raw.fullscreen)->disable_flag_override();
    app.add_flag("--reset-settings", raw.reset_settings)->disable_flag_override();
    app.add_flag("--check-maps", raw.check_maps)->disable_flag_override();
    app.add_flag("--survival", raw.survival)->disable_flag_override();
}

std::string bad(std::string_view name, const std::string& value, std::string_view expected) {
    return "bad value " + quote_word(value) + " for " + std::string(name) + " (" + std::string(expected) + ")";
}

// Each option's value checked; the first misuse is the line's error.
std::string check_values(const RawOptions& raw, CommandLine& line) {
    if (raw.prefs) {
        if (raw.prefs->empty()) return bad("--prefs", *raw.prefs, "a file path");
        line.prefs = *raw.prefs;
    }
    if (raw.seed) {
        // Whole numbers from 0 to 4294967295.
        const auto v = parse_number(*raw.seed);
        // The digits test narrows what a number parser may accept: "7.0", "+7" and "1e3" are all
        // refused. The range test keeps the cast below in bounds: 4294967295 passes, 4294967296
        // does not.
        if (!v || *v < 0 || *v > 4294967295.0 || raw.seed->empty() ||
            raw.seed->find_first_not_of("0123456789") != std::string::npos)
            return bad("--seed", *raw.seed, "a whole number from 0 to 4294967295");
        line.seed = static_cast<std::uint32_t>(*v);
    }
    if (raw.fps) {
        const auto v = parse_int(*raw.fps);
        if (!v || *v < 1 || *v > 1000) return bad("--fps", *raw.fps, "a whole number from 1 to 1000");
        line.fps = *v;
    }
    if (raw.platform) {
        bool known = false;
        for (const std::string_view p : kPlatformNames) known = known || *raw.platform == p;
        // The names are spelled out by hand in this message, so a change to kPlatformNames needs
        // the same change here.
        if (!known) return bad("--platform", *raw.platform, "LinuxPlayer, Android, IPhonePlayer or OSXPlayer");
        line.platform = *raw.platform;
    }
    // Leaves out unset when the option is absent, so that session_config can choose by mode.
    // Otherwise "auto" gives true and "manual" false.
    const auto mode = [](std::string_view name, const std::optional<std::string>& value,
                         std::optional<bool>& out) -> std::string {
        if (!value) return {};
        if (*value != "manual" && *value != "auto") return bad(name, *value, "manual or auto");
        out = *value == "auto";
        return {};
    };
    if (std::string e = mode("--ads", raw.ads, line.ads_auto); !e.empty()) return e;
    if (std::string e = mode("--store", raw.store, line.store_auto); !e.empty()) return e;
    // Only emptiness is checked; whether the path can be read or written is not tested at this
    // point.
    for (const auto& [name, value] :
         {std::pair{"--screenshot", &raw.screenshot}, std::pair{"--after", &raw.after}, std::pair{"--map", &raw.map},
          std::pair{"--record", &raw.record}})
        if (*value && (*value)->empty()) return bad(name, **value, "a file path");
    if (raw.level) {
        const auto v = parse_int(*raw.level);
        if (!v || *v < 1 || *v > keys::kMissionLevels)
            return bad("--level", *raw.level, "a mission level from 1 to " + std::to_string(keys::kMissionLevels));
        line.level = *v;
    }
    if (raw.map) line.map = *raw.map;
    if (raw.record) line.record = *raw.record;
    line.log = raw.log;
    line.window = raw.window;
    line.fullscreen = raw.fullscreen;
    line.screenshot = raw.screenshot;
    line.after = raw.after;
    return {};
}

// Which options go with which mode.
std::string check_modes(const RawOptions& raw, CommandLine& line) {
    // Taken before the assignments at the end change the mode, so every test below judges the mode
    // the command itself asked for.
    const bool game = line.mode == Mode::Play;
    if (raw.text && !game) return "option --text is for the game, not for run or drive";
    if (raw.screenshot && !game) return "option --screenshot is for the game, not for run or drive (use the screenshot command)";
    if (raw.text && (raw.window || raw.screenshot)) return "option --text cannot go with --window or --screenshot";
    if (raw.after && !raw.screenshot) return "option --after needs --screenshot FILE.png";
    if (raw.fullscreen && (raw.text || raw.screenshot)) return "option --fullscreen is for the window";
    if (raw.level && raw.survival) return "option --level cannot go with --survival";
    if (!raw.check_maps) {
        if (raw.level && !raw.map) return "option --level needs --map FILE.tmj";
        if (raw.survival && !raw.map) return "option --survival needs --map FILE.tmj (or --check-maps)";
    } else if (raw.level && !raw.map && line.files.empty()) {
        // With --check-maps the level may apply to the listed files: `--check-maps --level 3
        // a.tmj` passes, while `--check-maps --level 3` has no map to apply it to and is refused.
        return "option --level needs --map FILE.tmj or the maps to check";
    }
    line.survival = raw.survival;
    if (raw.map && !game) return "option --map is for the game, not for run or drive";
    if (raw.record && (!game || raw.text || raw.screenshot || raw.reset_settings || raw.check_maps))
        return "option --record is for the game's window (commando --record FILE.scn)";
    // A replay plays the game's own maps: a session on another map would replay wrong.
    if (raw.record && raw.map) return "option --record cannot go with --map";
    if ((raw.reset_settings || raw.check_maps) && !game) return "options --reset-settings and --check-maps stand alone";
    if (raw.reset_settings && raw.check_maps) return "option --reset-settings cannot go with --check-maps";
    if (raw.reset_settings) line.mode = Mode::ResetSettings;
    if (raw.check_maps) line.mode = Mode::CheckMaps;
    if (game && raw.text) line.mode = Mode::Text;
    if (game && raw.screenshot) line.mode = Mode::Screenshot;
    return {};
}

bool is_flag(std::string_view name) { return std::find(kFlags.begin(), kFlags.end(), name) != kFlags.end(); }

bool is_option_name(std::string_view name) {
    if (is_flag(name)) return true;
    for (const auto& [option, field] : valued_options())
        if (name == option) return true;
    return false;
}

// CLI11's own account of a misuse, in our words.
std::string misuse(const CLI::ParseError& e, const std::vector<std::string>& args) {
    // Finds the culprit by looking for each argument's name in CLI11's message. For a trailing
    // `--seed` the message mentions that name, giving "option --seed needs a value". If no name
    // matches, CLI11's text is passed on unchanged.
    const std::string what = e.what();
    for (const std::string& a : args) {
        const std::string name = a.substr(0, a.find('='));
        if (name.starts_with("--") && what.find(name) != std::string::npos) return "option " + name + " needs a value";
    }
    return what;
}

// What CLI11 is not asked about: a flag given a value, an option given an
// empty one (`--store=`), and the files after `--`. False with line.error
// set on misuse.
bool take_apart(const std::vector<std::string>& args, std::vector<std::string>& for_cli, std::vector<std::string>& after_dashes,
                RawOptions& raw, CommandLine& line) {
    bool dashes = false;
    std::vector<std::string> seen;  // the options so far, to name a repeated one
    for (const std::string& a : args) {
        // Everything after the first `--` is a file, even a name starting with a dash or a second
        // `--`.
        if (dashes) {
            after_dashes.push_back(a);
            continue;
        }
        if (a == "--") {
            dashes = true;
            continue;
        }
        // Without '=' the position is npos and substr returns the whole argument, so `--fps 30`
        // and `--fps=60` both yield "--fps" and count as a repeat.
        const std::size_t eq = a.find('=');
        const std::string name = a.substr(0, eq);
        if (is_option_name(name)) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
                line.error = "option " + name + " is given twice; give it once";
                return false;
            }
            seen.push_back(name);
        }
        if (eq != std::string::npos && is_flag(name)) {
            line.error = "option " + name + " takes no value";
            return false;
        }
        if (eq != std::string::npos && eq + 1 == a.size()) {
            bool taken = false;
            for (const auto& [option, field] : valued_options())
                if (name == option) {
                    // Stored directly and kept from CLI11, so check_values sees the empty text and
                    // words the error. An unknown name such as `--foo=` is not taken here and goes
                    // on to CLI11.
                    raw.*field = std::string();
                    taken = true;
                }
            if (taken) continue;
        }
        for_cli.push_back(a);
    }
    return true;
}

// What CLI11 did not take: the first is the misuse.
std::string leftover(const std::vector<std::string>& extras, bool top_level) {
    // The list must not be empty; the callers test that first. A lone "-" counts as an argument,
    // not an option.
    const std::string& first = extras.front();
    if (first.starts_with("-") && first != "-") return "unknown option " + quote_word(first.substr(0, first.find('=')));
    if (top_level) return "unknown command " + quote_word(first);
    return "unexpected argument " + quote_word(first);
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
    CommandLine line;
    RawOptions raw;
    CLI::App app{"commando"};
    app.set_help_flag();  // --help is ours, anywhere on the line
    // Unknown arguments then stay in remaining() instead of making the parse throw, which lets
    // leftover word the error.
    app.allow_extras();
    declare(app, raw);
    CLI::App* run = app.add_subcommand("run");
    CLI::App* drive = app.add_subcommand("drive");
    for (CLI::App* sub : {run, drive}) {
        sub->allow_extras();
        // Options are declared on the main app only; fallthrough lets them follow the subcommand
        // too, as in `run a.scn --fps 30`.
        sub->fallthrough();
        sub->set_help_flag();
    }
    run->add_option("FILE", line.files);
    // Runs before any check, so `--fps 0 --help` still gives help. Whichever of help and version
    // comes first wins, and nothing after `--` counts.
    for (const std::string& a : args)
        if (a == "--") break;
        else if (a == "--help" || a == "-h") {
            line.mode = Mode::Help;
            return line;
        } else if (a == "--version" || a == "-V") {
            line.mode = Mode::Version;
            return line;
        }
    std::vector<std::string> for_cli, after_dashes;
    if (!take_apart(args, for_cli, after_dashes, raw, line)) return line;
    // CLI11 reads the arguments from the back.
    std::vector<std::string> reversed(for_cli.rbegin(), for_cli.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        line.error = misuse(e, for_cli);
        return line;
    }
    if (run->parsed()) line.mode = Mode::Run;
    else if (drive->parsed()) line.mode = Mode::Drive;
    if (!after_dashes.empty()) {
        // The flag is tested because the mode becomes CheckMaps only later, in check_modes.
        if (line.mode != Mode::Run && !raw.check_maps) {
            line.error = "unexpected argument " + quote_word(after_dashes.front());
            return line;
        }
        line.files.insert(line.files.end(), after_dashes.begin(), after_dashes.end());
    }
    const CLI::App* used = run->parsed() ? run : drive->parsed() ? drive : &app;
    if (used == &app && raw.check_maps) {
        // --check-maps FILE...: the maps to check, in the order given.
        const std::vector<std::string> maps = app.remaining();
        const auto option = std::find_if(maps.begin(), maps.end(), [](const std::string& a) { return a.starts_with("-") && a != "-"; });
        if (option != maps.end()) {
            line.error = "unknown option " + quote_word(option->substr(0, option->find('=')));
            return line;
        }
        // Put in front because the files after `--` are already in the list: `--check-maps a.tmj
        // -- b.tmj` keeps a.tmj first.
        line.files.insert(line.files.begin(), maps.begin(), maps.end());
    } else if (!used->remaining().empty()) {
        line.error = leftover(used->remaining(), used == &app);
        return line;
    }
    // Through fallthrough, an argument the subcommand does not take can end up with the main app,
    // so its leftovers are checked as well.
    if (used != &app && !app.remaining().empty()) {
        line.error = leftover(app.remaining(), false);
        return line;
    }
    // Values come before combinations: `run a.scn --text --fps 0` reports the bad --fps, not the
    // misplaced --text.
    line.error = check_values(raw, line);
    if (line.error.empty()) line.error = check_modes(raw, line);
    if (line.error.empty() && line.mode == Mode::Run && line.files.empty()) line.error = "run needs at least one FILE";
    return line;
}

SessionConfig session_config(const CommandLine& line, const std::optional<std::filesystem::path>& player_prefs) {
    // The game proper plays on the player's store with automatic stand-ins;
    // scripts and pictures use a store in memory and manual ones.
    const bool playing = line.mode == Mode::Play || line.mode == Mode::Text;
    SessionConfig config;
    config.fps = line.fps.value_or(60);
    // A designer trying a map plays on a store in memory: the player's progress stays as it is.
    const bool own_store = playing && !line.map;
    // An explicit --prefs wins in every mode, even with --map. Otherwise only a playing session
    // without --map gets player_prefs; the rest get no path.
    config.prefs_path = line.prefs ? line.prefs : own_store ? player_prefs : std::nullopt;
    config.launch.seed = line.seed.value_or(1);
    config.launch.platform_name = line.platform.value_or("LinuxPlayer");
    // An explicit choice overrides the mode's default: `run` alone gives manual ads, `run --ads
    // auto` automatic ones.
    config.launch.ads_auto = line.ads_auto.value_or(playing);
    config.launch.store_auto = line.store_auto.value_or(playing);
    config.launch.launch_urls = playing;
    config.launch.log_to_stderr = line.log;
    config.record = line.record;
    return config;
}

}  // namespace commando::driver
