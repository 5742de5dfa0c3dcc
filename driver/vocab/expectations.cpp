// The driver's expectations: `expect KIND ...`. Each holds or fails with
// what it expected and what it got.
#include <algorithm>
#include <array>
#include <cmath>

#include "driver/lang/numbers.h"
#include "driver/lang/values.h"
#include "driver/run/session.h"
#include "driver/vocab/builtins.h"
#include "driver/vocab/found_object.h"
#include "driver/vocab/look.h"
#include "driver/vocab/screen_cover.h"
#include "platform/services/sound.h"

namespace commando::driver {

namespace {

// Both texts are built by the caller before this runs, even when the check holds, so a caller has
// to return early if there is no value to describe.
Outcome check(bool holds, std::string expected, std::string got) {
    return holds ? Outcome::ok() : Outcome::fail(std::move(expected), std::move(got));
}

std::string plural(std::size_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// A count against the expected one: it got the count itself.
template <class Count>
Outcome count_outcome(const NumberCheck& expected, Count n) {
    // The check compares doubles, so the count is widened for it, while the message prints the
    // original integer: a count of 3 shows as "3".
    return check(expected.holds(static_cast<double>(n)), expected.text(), std::to_string(n));
}

// ---- objects ---------------------------------------------------------------------------

// An expectation on the object at a path: it fails with what was missing
// when the path reaches nothing.
// `expect WANT PATH` where `state` names the object's state: it holds when
// that is WANT.
template <class State>
Action object_state(ArgReader& a, const char* want, State state) {
    // Words are taken from the reader in the order they stand on the line, and finish() then
    // refuses any left over. This happens at parse time, so a bad line is reported before the
    // scenario starts.
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    a.finish();
    // The path is captured by value because the action runs long after the reader is gone. `want`
    // is captured as a bare pointer, so callers must pass a string literal or something else that
    // lives as long as the action.
    return [path, want, state](Session& s) {
        return on_found_object(s.world(), path, "an object at " + path.text, [&](const engine::GameObject& o) {
            // Holding the state as a std::string makes the comparison below one of characters; two
            // const char pointers would be compared by address.
            const std::string got = state(o);
            return check(got == want, want, got);
        });
    };
}

// Reads the object's own flag through active_self(), unlike the living-enemy count in the kit's
// expectations, which asks active_in_hierarchy().
const char* shown_or_hidden(const engine::GameObject& o) { return o.active_self() ? "shown" : "hidden"; }

Action shown(ArgReader& a) { return object_state(a, "shown", shown_or_hidden); }

Action hidden(ArgReader& a) { return object_state(a, "hidden", shown_or_hidden); }

Action shown_count(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Array);
    const NumberCheck expected = a.count_check("N");
    a.finish();
    return [path, expected](Session& s) {
        const ArrayLookup array = read_array(s.world(), path);
        // Only a path that reaches no array fails here. An array that is found but empty goes on
        // to the count, so `expect shown-count PATH 0` holds for it.
        if (!array.missing.empty()) return Outcome::fail(expected.text() + " shown", array.missing);
        // Entries may be null. A null one counts as not shown but still adds to the total in the
        // message: one shown object, one hidden and one null read "1 shown of 3".
        const auto n = std::count_if(array.entries.begin(), array.entries.end(),
                                     [](const engine::GameObject* o) { return o && o->active_self(); });
        return check(expected.holds(static_cast<double>(n)), expected.text() + " shown",
                     std::to_string(n) + " shown of " + std::to_string(array.entries.size()));
    };
}

Action text(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    const std::string expected = a.text("\"TEXT\"");
    a.finish();
    return [path, expected](Session& s) {
        // The whole text has to be equal, including case and blanks; a widget that merely contains
        // the expected text fails.
        const auto matches = [&](const engine::Text& t) {
            return check(t.text == expected, quote_word(expected), quote_word(t.text));
        };
        // A path that reaches nothing, an object without a text widget and a widget with other
        // text each fail with a different "got", so a failed line tells which of the three
        // happened.
        return on_found_component<engine::Text>(s.world(), path, quote_word(expected), "no text widget on " + path.text,
                                                matches);
    };
}

// A button is clickable when it is, and nothing covers it: a stand-in's
// screen on show answers for its own buttons.
Action clickability(ArgReader& a, bool want_clickable) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    a.finish();
    const char* want = want_clickable ? "clickable" : "unclickable";
    return [path, want, want_clickable](Session& s) {
        // This is asked before the path is resolved among the world's objects. When an overlay's
        // button answers, neither the object's own button nor its cover is looked at, and `expect
        // unclickable` fails with "clickable".
        if (overlay_button_at(s.world(), path)) return check(want_clickable, want, "clickable");
        return on_found_object(s.world(), path, "an object at " + path.text, [&](const engine::GameObject& o) {
            const auto* b = o.get_component<engine::Button>();
            // An object without a button fails both forms. If this passed for `unclickable`, a
            // path to the wrong object would satisfy the expectation unnoticed.
            if (!b) return check(false, want, "no button");
            // From here on the outcome depends on which form was asked: a disabled button
            // satisfies `unclickable` and fails `clickable`. It comes before the cover test, so a
            // button that is both disabled and covered is reported as "unclickable".
            if (!b->clickable) return check(!want_clickable, want, "unclickable");
            // An empty string means nothing covers the object. Otherwise the covering path goes
            // into the message, so a failed `clickable` names what is in the way.
            if (const std::string cover = covering_path(s.world(), o); !cover.empty())
                return check(!want_clickable, want, "covered by " + cover);
            return check(want_clickable, want, "clickable");
        });
    };
}

Action clickable(ArgReader& a) { return clickability(a, true); }

Action unclickable(ArgReader& a) { return clickability(a, false); }

Action color(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    // Braces guarantee that the four reads happen left to right, matching R G B A on the line. As
    // arguments of an ordinary function call they could be read in another order.
    const engine::Color want{a.number("R"), a.number("G"), a.number("B"), a.number("A")};
    a.finish();
    return [path, want](Session& s) {
        const auto show = [](const engine::Color& c) {
            return format_number(c.r) + " " + format_number(c.g) + " " + format_number(c.b) + " " + format_number(c.a);
        };
        // The slack applies to each channel by itself: against an expected 0.5, a value of 0.5004
        // matches and 0.502 does not. Alpha is compared like the other three.
        const auto near = [](double x, double y) { return std::fabs(x - y) <= 0.001; };
        const auto matches = [&](const engine::Text& t) {
            const engine::Color& c = t.color;
            return check(near(c.r, want.r) && near(c.g, want.g) && near(c.b, want.b) && near(c.a, want.a), show(want),
                         show(c));
        };
        return on_found_component<engine::Text>(s.world(), path, show(want), "no text widget on " + path.text, matches);
    };
}

Action played(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Object);
    const NumberCheck expected = a.count_check("N");
    a.finish();
    return [path, expected](Session& s) {
        // Plays are counted for the component the path reaches when this line runs, so the source
        // has to exist at that moment even if it played earlier.
        return on_found_component<engine::AudioSource>(
            s.world(), path, expected.text(), "no audio source on " + path.text,
            [&](const engine::AudioSource& audio) { return count_outcome(expected, s.audio_plays_since_mark(audio)); });
    };
}

// A comparison in place of the value, for an int or float field.
Action field_compared(ArgReader& a, const PathSpec& path) {
    const NumberCheck expected = a.number_check("VALUE");
    a.finish();
    return [path, expected](Session& s) {
        const ValueLookup now = read_path(s.world(), path);
        if (!now.missing.empty()) return Outcome::fail(expected.text(), now.missing);
        // get_if gives null for a type the value does not hold, so at most one of the two pointers
        // is set. A value of another type leaves both null, and the comparison fails while still
        // describing what was found.
        const double* d = std::get_if<double>(&now.value);
        const auto* i = std::get_if<std::int32_t>(&now.value);
        const bool holds = (d && expected.holds(*d)) || (i && expected.holds(*i));
        return check(holds, expected.text(), describe(now.value));
    };
}

Action field(ArgReader& a) {
    const PathSpec path = a.path("PATH", ArgReader::PathUse::Any);
    // The choice is made at parse time from the field's declared kind, not from its value at run
    // time. is_field() must be tested first, because path.field is dereferenced only behind it.
    const bool numeric = path.is_field() && (path.field->kind == engine::FieldKind::Int ||
                                             path.field->kind == engine::FieldKind::Float);
    // Only an int or float field takes this branch. A comparison written for another kind of field
    // goes to read_field_value like a plain value.
    if (numeric && a.comparison_next()) return field_compared(a, path);
    const engine::FieldValue expected = read_field_value(a, path, true);
    a.finish();
    return [path, expected](Session& s) {
        const ValueLookup now = read_path(s.world(), path);
        if (!now.missing.empty()) return Outcome::fail(describe(expected), now.missing);
        std::string want = describe(expected);
        // Changes only the message: where the path names an object and a string was expected, the
        // prefix shows that the string stands for an object and not for text.
        if (path.names_object() && std::holds_alternative<std::string>(expected)) want = "object " + want;
        return check(field_value_matches(expected, now.value), want, describe(now.value));
    };
}

// ---- store ------------------------------------------------------------------------------

// A comparison in place of the value holds for a stored int only.
template <class Read>
Action pref_compared(const std::string& key, const NumberCheck& expected, Read read) {
    // An absent key gives a null pointer and a stored value of another type gives a null `i`. Both
    // fail whatever the comparison is, so `<5` does not hold for a key that was never written.
    return [key, expected, read](Session& s) {
        const engine::PrefValue* now = read(s.world().store(), key);
        const auto* i = now ? std::get_if<std::int32_t>(now) : nullptr;
        return check(i && expected.holds(*i), expected.text(), describe(now));
    };
}

// Compiles both `pref` and `durable`, which differ only in how `read` fetches the value. The
// comparison has to be looked for first, since otherwise its words would be read as a plain value.
template <class Read>
Action pref_like(ArgReader& a, Read read) {
    const std::string key = a.text("KEY");
    if (a.comparison_next()) {
        const NumberCheck expected = a.number_check("INT");
        a.finish();
        return pref_compared(key, expected, read);
    }
    // An empty optional here stands for a key that is expected to be absent, which is why the
    // action treats it as a case of its own.
    const std::optional<engine::PrefValue> expected = read_pref_value(a, true);
    a.finish();
    return [key, expected, read](Session& s) {
        const engine::PrefValue* now = read(s.world().store(), key);
        // With a value expected, the key must exist and hold the same type as well as the same
        // value: a stored text "1" does not match the int 1. With none expected, the key must be
        // missing altogether.
        const bool holds = expected ? now && *now == *expected : now == nullptr;
        // The optional is dereferenced only when it holds something; describe() takes a null
        // pointer for the absent case on either side.
        return check(holds, describe(expected ? &*expected : nullptr), describe(now));
    };
}

Action pref(ArgReader& a) {
    return pref_like(a, [](const engine::PrefsStore& st, const std::string& k) { return st.find(k); });
}

Action durable(ArgReader& a) {
    // The store is taken without const here, unlike in `pref`, because settle() is called on it.
    // It has to come before the lookup, or the answer would depend on how far the writer had got.
    return pref_like(a, [](engine::PrefsStore& st, const std::string& k) {
        st.settle();  // a script asking what survives a crash waits for the writer
        return st.find_durable(k);
    });
}

Action flushes(ArgReader& a) {
    const NumberCheck expected = a.count_check("N");
    a.finish();
    return [expected](Session& s) { return count_outcome(expected, s.flushes_since_mark()); };
}

// ---- world ------------------------------------------------------------------------------

Action scene(ArgReader& a) {
    const std::string name = a.text("NAME");
    a.finish();
    return [name](Session& s) { return check(s.world().active_scene() == name, name, s.world().active_scene()); };
}

// `expect KIND X` on a number the world holds, equal within `tolerance`.
template <class Read>
Action world_number(ArgReader& a, double tolerance, Read read) {
    // The tolerance is not part of the script's line; each kind fixes its own and passes it to
    // holds() together with the value read at run time.
    const NumberCheck expected = a.number_check("X");
    a.finish();
    return [expected, tolerance, read](Session& s) {
        const double now = read(s.world());
        return check(expected.holds(now, tolerance), expected.text(), format_number(now));
    };
}

Action timescale(ArgReader& a) {
    return world_number(a, 1e-9, [](const engine::World& w) { return w.time_scale(); });
}

// The float nearest to 0.8 is about 0.8000000119, off by 1.2e-8. That is within the tolerance used
// here but would miss the 1e-9 used for the time scale.
Action volume(ArgReader& a) {
    // Volumes often pass through floats on their way from a slider.
    return world_number(a, 1e-6, [](const engine::World& w) { return w.master_volume(); });
}

// `expect quit` and `expect no-quit`.
template <bool Requested>
Action quit_state(ArgReader& a) {
    a.finish();
    // The wanted state is a template argument, so nothing needs capturing and each form is a plain
    // function that can stand in the table below.
    return [](Session& s) {
        const bool now = s.world().quit_requested();
        return check(now == Requested, Requested ? "a quit request" : "no quit request",
                     now ? "a quit request" : "none");
    };
}

// ---- log ----------------------------------------------------------------------------------

std::size_t log_count(const Session& s, const std::string& line, std::optional<engine::LogLevel> level) {
    // Without a level, lines of every level count. The text must equal the whole logged line; part
    // of a line is not enough.
    const auto lines = s.log_since_mark();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const engine::LogLine& l) {
        return l.text == line && (!level || l.level == *level);
    }));
}

Action log(ArgReader& a) {
    // `expect log error "LINE"`; a lone word error is the line itself.
    const engine::LogLevel level =
        a.remaining() >= 2 && a.accept("error") ? engine::LogLevel::Error : engine::LogLevel::Info;
    // The word `error` has been consumed only if another word followed it. With a single word
    // left, the test above stops before accept(), and that word is read here as the line.
    const std::string line = a.text("\"LINE\"");
    a.finish();
    return [line, level](Session& s) {
        const bool info = level == engine::LogLevel::Info;
        const std::string want = std::string(info ? "info" : "error") + " line " + quote_word(line);
        // One matching line since the mark is enough, and repeats do no harm; `log-count` is the
        // form that checks how many there were.
        if (log_count(s, line, level) > 0) return Outcome::ok();
        // The second count ignores the level, so the message can tell a line logged at another
        // level from one that was not logged at all.
        if (log_count(s, line, std::nullopt) > 0) return Outcome::fail(want, std::string("it at level ") + (info ? "error" : "info"));
        return Outcome::fail(want, "none since the mark");
    };
}

Action no_log(ArgReader& a) {
    const std::string line = a.text("\"LINE\"");
    a.finish();
    return [line](Session& s) {
        // Lines of every level count, so an error with this text breaks `no-log` just as an info
        // line does.
        const std::size_t n = log_count(s, line, std::nullopt);
        return check(n == 0, "no line " + quote_word(line), plural(n, "line", "lines"));
    };
}

Action log_count_of(ArgReader& a) {
    const std::string line = a.text("\"LINE\"");
    const NumberCheck expected = a.count_check("N");
    a.finish();
    return [line, expected](Session& s) { return count_outcome(expected, log_count(s, line, std::nullopt)); };
}

// ---- sound ----------------------------------------------------------------------------------

Action music(ArgReader& a) {
    // `none` becomes an empty optional, which compares equal to the service's own empty value when
    // no music is set. An expected name never equals an empty one.
    const std::optional<std::string> expected =
        a.accept("none") ? std::nullopt : std::optional<std::string>(a.text("NAME|none"));
    a.finish();
    return [expected](Session& s) {
        const auto* sound = s.world().service<services::SoundService>();
        // Without the service the expectation fails even for `none`: having nothing to ask is not
        // taken as silence.
        if (!sound) return Outcome::fail(expected.value_or("none"), "no sound service");
        const std::optional<std::string>& now = sound->music();
        return check(now == expected, expected.value_or("none"), now.value_or("none"));
    };
}

Action sound(ArgReader& a) {
    const std::string name = a.text("NAME");
    const NumberCheck expected = a.count_check("N");
    a.finish();
    return [name, expected](Session& s) { return count_outcome(expected, s.sound_plays_since_mark(name)); };
}

// ---- pages -----------------------------------------------------------------------------------

Action url(ArgReader& a) {
    const std::string expected = a.text("\"URL\"");
    a.finish();
    return [expected](Session& s) {
        const auto urls = s.urls_since_mark();
        // The page may stand anywhere among those opened since the mark, and other pages beside it
        // do not matter.
        if (std::find(urls.begin(), urls.end(), expected) != urls.end()) return Outcome::ok();
        // The fixed text is used only when the list is empty, and then the loop adds nothing.
        // Otherwise the string starts empty, which is how the loop knows to leave the comma off
        // the first page.
        std::string got = urls.empty() ? "no page since the mark" : "";
        for (const auto& u : urls) got += (got.empty() ? "" : ", ") + quote_word(u);
        return Outcome::fail(quote_word(expected), got);
    };
}

Action url_count(ArgReader& a) {
    const NumberCheck expected = a.count_check("N");
    a.finish();
    return [expected](Session& s) { return count_outcome(expected, s.urls_since_mark().size()); };
}

// Each row ties the word after `expect` to its usage text and the function that compiles it. The
// usage is not derived from the function, so a change to the words a function reads has to be made
// here too.
constexpr std::array kExpectations{
    Builtin{"shown", "expect shown PATH", shown, false},
    Builtin{"hidden", "expect hidden PATH", hidden, false},
    Builtin{"shown-count", "expect shown-count PATH N", shown_count, false},
    Builtin{"text", "expect text PATH \"TEXT\"", text, false},
    Builtin{"clickable", "expect clickable PATH", clickable, false},
    Builtin{"unclickable", "expect unclickable PATH", unclickable, false},
    Builtin{"color", "expect color PATH R G B A", color, false},
    Builtin{"pref", "expect pref KEY INT|\"TEXT\"|absent", pref, false},
    Builtin{"durable", "expect durable KEY INT|\"TEXT\"|absent", durable, false},
    Builtin{"flushes", "expect flushes N", flushes, false},
    Builtin{"field", "expect field PATH VALUE|none", field, false},
    Builtin{"scene", "expect scene NAME", scene, false},
    Builtin{"timescale", "expect timescale X", timescale, false},
    Builtin{"volume", "expect volume X", volume, false},
    Builtin{"log", "expect log [error] \"LINE\"", log, false},
    Builtin{"no-log", "expect no-log \"LINE\"", no_log, false},
    Builtin{"log-count", "expect log-count \"LINE\" N", log_count_of, false},
    Builtin{"music", "expect music NAME|none", music, false},
    Builtin{"sound", "expect sound NAME N", sound, false},
    Builtin{"played", "expect played PATH N", played, false},
    Builtin{"url", "expect url \"URL\"", url, false},
    Builtin{"url-count", "expect url-count N", url_count, false},
    Builtin{"quit", "expect quit", quit_state<true>, false},
    Builtin{"no-quit", "expect no-quit", quit_state<false>, false},
};

}  // namespace

// The span points into an array with static storage, so callers may keep it for the whole run.
std::span<const Builtin> builtin_expectations() { return kExpectations; }

}  // namespace commando::driver
