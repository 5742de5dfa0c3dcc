// The driver's own commands: time, acting, the app's lifecycle and looking.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "driver/lang/error.h"
#include "driver/lang/numbers.h"
#include "driver/lang/values.h"
#include "driver/run/session.h"
#include "driver/vocab/builtins.h"
#include "driver/vocab/found_object.h"
#include "driver/vocab/look.h"
#include "driver/vocab/screen_cover.h"
#include "platform/combat/actions.h"
#include "platform/engine/input.h"
#include "platform/engine/reflection.h"

namespace commando::driver {

namespace {

// ---- time ---------------------------------------------------------------------------

Action frames(ArgReader& a) {
    // As in the other builders here, the words are read once, when the script is compiled, and the
    // returned action keeps copies of the values, as it runs later. The cast below relies on
    // frame_count giving no negative number.
    const std::int32_t n = a.frame_count("N");
    a.finish();
    return [n](Session& s) {
        s.run_frames(static_cast<std::uint64_t>(n));
        return Outcome::ok();
    };
}

// The seconds become frames only when the action runs, through the session's rate. Even a very
// short wait runs one frame.
Action wait(ArgReader& a) {
    const double seconds = a.duration("S");
    a.finish();
    return [seconds](Session& s) {
        s.run_frames(s.frames_for_seconds(seconds));
        return Outcome::ok();
    };
}

// The name alone is not enough: it already matches before the scene's first frame, and still
// matches while a change to another scene is pending.
bool scene_started(const engine::World& w, const std::string& name) {
    return !w.scene_change_pending() && w.active_scene() == name && w.frames_in_scene() >= 1;
}

// Without S the limit is 10 seconds, which is 600 frames at 60 fps. An unknown scene is an error
// at once instead of a wait that cannot succeed.
Action await_scene(ArgReader& a) {
    const std::string name = a.text("NAME");
    const double seconds = a.at_end() ? 10.0 : a.duration("S");
    a.finish();
    return [name, seconds](Session& s) {
        if (!s.world().has_scene(name)) return Outcome::error("await scene: unknown scene " + quote_word(name));
        const std::uint64_t limit = s.frames_for_seconds(seconds);
        // One frame at a time, with the test before each, so a scene that has already started
        // costs no frame and the wait stops on the first frame that meets it. Each call also
        // passes through the frame budget.
        for (std::uint64_t i = 0; i < limit && !scene_started(s.world(), name); ++i) s.run_frames(1);
        const engine::World& w = s.world();
        if (scene_started(w, name)) return Outcome::ok();
        // The failure names which part of scene_started did not hold: another scene, a change
        // still pending, or the right scene without a frame run.
        std::string got = "scene " + w.active_scene();
        if (w.scene_change_pending()) got += " with a scene change pending";
        else if (w.active_scene() == name) got += " before its first frame";
        return Outcome::fail("scene " + name + " started within " + format_number(seconds) + " s", got);
    };
}

// ---- acting ---------------------------------------------------------------------------

Action call(ArgReader& a) {
    const std::string target = a.text("Class.handler");
    const std::size_t dot = target.find('.');
    // The split is at the first dot, and both sides must be non-empty: "Menu." and ".open" are
    // refused, while "A.b.c" looks for a handler "b.c" in class A.
    if (dot == std::string::npos || dot == 0 || dot + 1 == target.size())
        a.usage_error("bad handler " + quote_word(target) + ", expected Class.handler");
    const std::string class_name = target.substr(0, dot);
    const std::string handler_name = target.substr(dot + 1);
    // Class and handler are looked up while compiling, so a misspelt name is reported before the
    // scenario acts. The action keeps the class pointer, so the registry's entry must outlive it.
    const engine::ClassInfo* cls = engine::ClassRegistry::global().find(class_name);
    if (!cls) a.error("unknown class " + quote_word(class_name));
    const engine::HandlerInfo* handler = cls->find_handler(handler_name);
    if (!handler) a.error("unknown handler " + quote_word(target));
    std::optional<int> argument;
    // The handler's own signature decides whether INT is required or refused; argument stays empty
    // for a handler that takes none.
    if (handler->takes_int) {
        if (a.at_end()) a.usage_error("missing INT: " + target + " takes an int");
        argument = a.integer("INT");
    } else if (!a.at_end()) {
        a.usage_error("extra argument " + quote_word(a.peek()->text) + ": " + target + " takes no argument");
    }
    a.finish();
    return [cls, handler_name, argument](Session& s) {
        // The instance is looked up when the action runs, since objects come and go between
        // compiling and running. Having none is a failure of the scenario, not a misuse.
        engine::Behaviour* instance = cls->live_instance(s.world());
        if (!instance) return Outcome::fail("a live " + cls->name(), "none");
        cls->invoke(*instance, handler_name, argument);
        return Outcome::ok();
    };
}

Action click(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    a.finish();
    return [path](Session& s) {
        const std::string expected = "a clickable button on " + path.text;
        // A button of an overlay is tried before the scene's objects. When the path names one, its
        // answer is pressed and none of the checks below apply.
        if (const auto on_top = overlay_button_at(s.world(), path)) {
            services::press_overlay_button(s.world(), on_top->answer);
            return Outcome::ok();
        }
        return on_found_object(s.world(), path, expected, [&](engine::GameObject& o) {
            // The checks go from the object to its button to what lies over it, so the message
            // names the first obstacle. An object that is itself active but not in the hierarchy
            // must have an inactive parent. invoke comes last because it is the step that acts;
            // its false is reported as a button bound to nothing.
            if (!o.active_in_hierarchy())
                return Outcome::fail(expected, o.active_self() ? "an object under a hidden parent" : "a hidden object");
            const auto* button = o.get_component<engine::Button>();
            if (!button) return Outcome::fail(expected, "no button");
            if (!button->clickable) return Outcome::fail(expected, "an unclickable button");
            if (const std::string cover = covering_path(s.world(), o); !cover.empty())
                return Outcome::fail(expected, "a button covered by " + cover);
            if (!button->invoke()) return Outcome::fail(expected, "a button bound to nothing");
            return Outcome::ok();
        });
    };
}

Action set_pref(ArgReader& a) {
    const std::string key = a.text("KEY");
    // The result is dereferenced at once, so with these arguments the reader has to throw on a bad
    // word and not return empty.
    const engine::PrefValue value = *read_pref_value(a, false);
    a.finish();
    return [key, value](Session& s) {
        // The value is either a 32-bit integer or a string. Another alternative in PrefValue would
        // need its own branch, as std::get would throw on it.
        if (auto* i = std::get_if<std::int32_t>(&value)) s.world().store().set_int(key, *i);
        else s.world().store().set_string(key, std::get<std::string>(value));
        return Outcome::ok();
    };
}

Action set_field(ArgReader& a) {
    // The path has to be read before the value, because read_field_value is given the field's path
    // to read VALUE by.
    const PathSpec path = a.path("PATH", ArgReader::PathUse::SettableValue);
    const engine::FieldValue value = read_field_value(a, path, false);
    a.finish();
    return [path, value](Session& s) {
        std::string missing;
        engine::Behaviour* owner = field_owner(s.world(), path, missing);
        // Failure is told by missing, not by owner: a null owner with missing empty goes on to the
        // field's set.
        if (!missing.empty()) return Outcome::fail("a live " + path.cls->name(), "none");
        path.field->set(owner, value);
        return Outcome::ok();
    };
}

Action set_slider(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    const double value = a.number("VALUE");
    a.finish();
    return [path, value](Session& s) {
        // The inner function runs only on a slider that was found; a missing object or slider
        // becomes the outcome of on_found_component. VALUE goes to set_value as written, with no
        // range applied here.
        return on_found_component<engine::Slider>(s.world(), path, "a slider on " + path.text, "no slider",
                                                  [&](engine::Slider& slider) {
                                                      slider.set_value(value);
                                                      return Outcome::ok();
                                                  });
    };
}

// A key the game reads: the back key or one of the kit's actions.
std::string key_named(ArgReader& a) {
    const std::string key = a.text("NAME");
    // The accepted names are the back key plus the kit's list, and the error text is built from
    // the same two sources, so a key added to the list is accepted and named in the message
    // without a change here.
    const bool known = key == engine::kBackKey || std::find(combat::actions::kKeys.begin(), combat::actions::kKeys.end(),
                                                            key) != combat::actions::kKeys.end();
    if (!known) {
        std::string names(engine::kBackKey);
        for (const std::string_view k : combat::actions::kKeys) names += ", " + std::string(k);
        a.usage_error("unknown key " + quote_word(key) + " (" + names + ")");
    }
    // Finishing here serves both callers, which is why key_change does not call finish itself.
    a.finish();
    return key;
}

// `key down NAME` and `key up NAME`.
template <bool Down>
Action key_change(ArgReader& a) {
    // The name is read in the capture, thus while compiling. The action changes the input state
    // but runs no frame, so a script needs `frames` or `wait` between down and up for the game to
    // run with the key held.
    return [key = key_named(a)](Session& s) {
        if constexpr (Down) s.world().input().press_key(key);
        else s.world().input().release_key(key);
        return Outcome::ok();
    };
}

// ---- the app's lifecycle, the script's end and its mark ----------------------------------

// A command of no words that takes one of the session's own steps.
template <void (Session::*Step)()>
Action session_step(ArgReader& a) {
    // The step is a template argument and not a captured value, so each use in the table is a
    // plain function that fits Builtin's compile pointer.
    a.finish();
    return [](Session& s) {
        (s.*Step)();
        return Outcome::ok();
    };
}

// `launch [seed N] [platform NAME] [ads auto|manual] [store auto|manual]
// [combat live|scripted] [day N]`: an orderly exit, then a fresh launch on the
// same store with those options; what is not named keeps its value.
Action launch(ArgReader& a) {
    // An empty optional means the option was not named. That differs from a named `false`, such as
    // `ads manual`, which must overwrite the present value.
    struct Given {
        std::optional<std::uint32_t> seed;
        std::optional<std::string> platform;
        std::optional<bool> ads_auto, store_auto, live_combat;
        std::optional<std::int64_t> day;
    } given;
    // Reads one of two bare words and answers true for the first. A quoted word is refused even
    // when its text matches.
    const auto either = [&a](std::string_view what, std::string_view yes, std::string_view no) {
        const Word& w = a.word(what);
        if (w.quoted || (w.text != yes && w.text != no))
            a.usage_error("bad value " + quote_word(w.text) + " for " + std::string(what) + " (" + std::string(yes) +
                          " or " + std::string(no) + ")");
        return w.text == yes;
    };
    // Options may come in any order, and a repeated one takes its last value: `seed 1 seed 2`
    // launches with 2. With no options at all, the action relaunches with the present ones.
    while (!a.at_end()) {
        const Word& option = a.word("OPTION");
        if (option.text == "seed") {
            const double n = a.non_negative("N");
            // The number arrives as a double, which holds every 32-bit whole number exactly.
            // Refusing 2.5 and 4294967296 here keeps the cast below from dropping a fraction or
            // leaving the range.
            if (n != std::floor(n) || n > 4294967295.0) a.usage_error("bad seed: a whole number from 0 to 4294967295");
            given.seed = static_cast<std::uint32_t>(n);
        } else if (option.text == "platform") {
            given.platform = a.text("NAME");
            if (std::find(kPlatformNames.begin(), kPlatformNames.end(), *given.platform) == kPlatformNames.end())
                a.usage_error("bad platform " + quote_word(*given.platform) +
                              " (LinuxPlayer, Android, IPhonePlayer or OSXPlayer)");
        } else if (option.text == "ads") {
            given.ads_auto = either("ads", "auto", "manual");
        } else if (option.text == "store") {
            given.store_auto = either("store", "auto", "manual");
        } else if (option.text == "combat") {
            given.live_combat = either("combat", "live", "scripted");
        } else if (option.text == "day") {
            given.day = a.count("N");
        } else {
            a.usage_error("unknown launch option " + quote_word(option.text) +
                          " (seed, platform, ads, store, combat or day)");
        }
    }
    return [given](Session& s) {
        // The base is taken when the action runs, not when it is compiled. Since relaunch stores
        // the new options in the config, launches build on each other: `launch seed 5` and then
        // `launch day 3` still has seed 5.
        LaunchOptions options = s.config().launch;
        if (given.seed) options.seed = *given.seed;
        if (given.platform) options.platform_name = *given.platform;
        if (given.ads_auto) options.ads_auto = *given.ads_auto;
        if (given.store_auto) options.store_auto = *given.store_auto;
        // The outer test asks whether `combat` was named, the inner one which word it had, so
        // `combat scripted` sets WhenPlayed and leaving it out changes nothing.
        if (given.live_combat)
            options.combat_start = *given.live_combat ? combat::CombatStart::AtOnce : combat::CombatStart::WhenPlayed;
        if (given.day) options.day = *given.day;
        s.relaunch(options);
        return Outcome::ok();
    };
}

// ---- looking ---------------------------------------------------------------------------

Action look(ArgReader& a) {
    a.finish();
    // The text travels as the outcome's value, which the script runner prints when it is not
    // empty.
    return [](Session& s) { return Outcome::ok(render_look(s.world())); };
}

Action dump(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    a.finish();
    return [path](Session& s) {
        return on_found_object(s.world(), path, "an object at " + path.text,
                               [&](engine::GameObject& o) { return Outcome::ok(render_dump(s.world(), o)); });
    };
}

Action screenshot(ArgReader& a) {
    const std::string file = a.text("FILE.png");
    a.finish();
    return [file](Session& s) {
        // The function is set only when there is a window, so its absence is an error of use and
        // not a failed expectation. It is checked when the action runs, so a script with this
        // command still compiles without a window.
        if (!s.config().screenshot) return Outcome::error("screenshots need the game's window library");
        const std::string why = s.config().screenshot(s.world(), file);
        return why.empty() ? Outcome::ok() : Outcome::error("screenshot " + file + ": " + why);
    };
}

// The numbers a long run watches for growth: this launch's clock, the live
// objects and timed sequences it holds, and the error lines of the whole run.
// Game time is summed frame by frame; to the millisecond it reads as the
// script counted it.
Action stats(ArgReader& a) {
    a.finish();
    return [](Session& s) {
        engine::World& w = s.world();
        // Sixty steps of 1/60 may sum to slightly less or more than 1; scaling by 1000, rounding
        // and dividing back gives 1.
        const double game_seconds = std::round(w.game_time() * 1000) / 1000;
        return Outcome::ok("frames " + std::to_string(w.frame_count()) + " game-seconds " +
                           format_number(game_seconds) + " objects " + std::to_string(w.objects().size()) +
                           " sequences " + std::to_string(w.sequences().size()) + " log-errors " +
                           std::to_string(s.log_errors()));
    };
}

Action echo(ArgReader& a) {
    // An empty text prints no line, because the runner skips empty values.
    std::string text = a.text("\"TEXT\"");
    a.finish();
    return [text](Session&) { return Outcome::ok(text); };
}

// The last member is left out for commands that act, as it defaults to true. mark and quit are
// marked false: they touch the session's counting and the script's end, not the game. The usage
// text stands apart from the parsing, so a change to a builder's arguments has to be made here as
// well.
constexpr std::array kCommands{
    Builtin{"frames", "frames N", frames},
    Builtin{"wait", "wait S", wait},
    Builtin{"await scene", "await scene NAME [S]", await_scene},
    Builtin{"call", "call Class.handler [INT]", call},
    Builtin{"click", "click PATH", click},
    Builtin{"set pref", "set pref KEY INT|\"TEXT\"", set_pref},
    Builtin{"set field", "set field PATH VALUE", set_field},
    Builtin{"set slider", "set slider PATH VALUE", set_slider},
    Builtin{"key down", "key down NAME", key_change<true>},
    Builtin{"key up", "key up NAME", key_change<false>},
    Builtin{"restart-app", "restart-app", session_step<&Session::restart_app>},
    Builtin{"crash-app", "crash-app", session_step<&Session::crash_app>},
    Builtin{"launch", "launch [seed N] [platform NAME] [ads auto|manual] [store auto|manual] [combat live|scripted] [day N]",
            launch},
    Builtin{"mark", "mark", session_step<&Session::mark>, false},
    Builtin{"look", "look", look, false},
    Builtin{"dump", "dump PATH", dump, false},
    Builtin{"screenshot", "screenshot FILE.png", screenshot, false},
    Builtin{"stats", "stats", stats, false},
    Builtin{"echo", "echo \"TEXT\"", echo, false},
    Builtin{"quit", "quit", session_step<&Session::end_script>, false},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole program.
std::span<const Builtin> builtin_commands() { return kCommands; }

}  // namespace commando::driver
