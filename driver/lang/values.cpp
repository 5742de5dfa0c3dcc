/*
 * Reads expected or new values from command words, compares them with what the game holds and
 * words them for messages. The kind of field a path ends at decides how its word is read, and
 * objects are represented by their names on the script side. Fields and prefs have separate value
 * types, so each has its own reader and its own describe.
 */
#include "driver/lang/values.h"

#include <cmath>

#include "driver/lang/numbers.h"
#include "driver/lang/words.h"

namespace commando::driver {

using engine::FieldKind;
using engine::FieldValue;

engine::FieldValue read_field_value(ArgReader& args, const PathSpec& path, bool allow_none) {
    // accept() takes unquoted words only, so a quoted "none" remains available as an ordinary name
    // or text.
    if (allow_none && args.accept("none")) return std::monostate{};
    // Must come before the switch, because an @Name path has no field to take a kind from.
    if (path.names_object()) return args.text("NAME");
    switch (path.field->kind) {
        case FieldKind::Bool: {
            const Word& w = args.word("VALUE");
            if (!w.quoted && (w.text == "true" || w.text == "false")) return w.text == "true";
            args.usage_error("bad value " + quote_word(w.text) + " for a bool field (true or false)");
        }
        case FieldKind::Int: return args.integer("VALUE");
        case FieldKind::Float: return args.number("VALUE");
        case FieldKind::NullableString:
            // A nullable string takes none even when allow_none is false, since null is a value
            // the field itself can hold.
            if (args.accept("none")) return std::monostate{};
            return args.text("VALUE");
        default: return args.text("VALUE");
    }
}

bool field_value_matches(const FieldValue& expected, const FieldValue& actual) {
    // read_path reports an empty reference as monostate, so none is compared with that and not
    // with a null pointer.
    if (std::holds_alternative<std::monostate>(expected)) return std::holds_alternative<std::monostate>(actual);
    if (auto* name = std::get_if<std::string>(&expected)) {
        // An object matches by name, so another object with the same name matches too; a null one
        // matches no name.
        if (auto* o = std::get_if<engine::GameObject*>(&actual)) return *o && (*o)->name() == *name;
        if (auto* s = std::get_if<std::string>(&actual)) return *s == *name;
        return false;
    }
    if (auto* d = std::get_if<double>(&expected)) {
        // The tolerance grows with the expected value but never drops below 1e-6: it is 0.001 for
        // 1000 and 0.000001 for 0.5.
        if (auto* a = std::get_if<double>(&actual)) return std::fabs(*a - *d) <= 1e-6 * std::fmax(1.0, std::fabs(*d));
        return false;
    }
    // Variants are equal only if they hold the same type, so an int 3 does not match a double 3.0.
    return expected == actual;
}

std::string describe(const FieldValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "none"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(double d) const { return format_number(d); }
        std::string operator()(const std::string& s) const { return quote_word(s); }
        std::string operator()(engine::GameObject* o) const { return o ? "object " + quote_word(o->name()) : "none"; }
        std::string operator()(engine::Component* c) const {
            return c ? "a component of " + quote_word(c->game_object().name()) : "none";
        }
        std::string operator()(const std::vector<engine::GameObject*>& v) const {
            return "an array of " + std::to_string(v.size());
        }
    };
    return std::visit(Visitor{}, value);
}

std::optional<engine::PrefValue> read_pref_value(ArgReader& args, bool allow_absent) {
    std::optional<engine::PrefValue> value;
    if (allow_absent && args.accept("absent")) return value;
    const Word* w = args.peek();
    // Quoting chooses the type: "5" in quotes is text and a bare 5 is an integer. A bare word or a
    // missing one goes to integer(), whose label names the accepted forms.
    if (w && w->quoted) value.emplace(std::in_place_type<std::string>, args.text("VALUE"));
    else value.emplace(std::in_place_type<std::int32_t>, args.integer(allow_absent ? "INT, \"TEXT\" or absent" : "INT or \"TEXT\""));
    return value;
}

// A null pointer stands for a pref that is not there, which differs from one holding empty text:
// that prints as a quoted word.
std::string describe(const engine::PrefValue* value) {
    if (!value) return "absent";
    if (auto* i = std::get_if<std::int32_t>(value)) return std::to_string(*i);
    return quote_word(std::get<std::string>(*value));
}

}  // namespace commando::driver
