/*
 * Turns path text into a PathSpec and later follows it through a running world. Parsing settles
 * everything that depends only on the text and the class registry, and rejects an index or child
 * suffix on a field kind that cannot have one; the lookups rely on those checks. A PathSpec holds
 * no scene objects, so each lookup finds the live instance or named object afresh. Lookups that
 * reach nothing return a reason in missing instead of throwing a DriverError.
 */
#include "driver/lang/paths.h"

#include "driver/lang/error.h"
#include "driver/lang/numbers.h"
#include "driver/lang/words.h"

namespace commando::driver {

namespace {

using engine::FieldKind;

bool is_object_kind(FieldKind k) { return k == FieldKind::Object || k == FieldKind::Component || k == FieldKind::Instance; }

std::size_t parse_index(std::string_view digits, std::string_view path, std::string_view what) {
    const auto n = parse_int(digits);
    // parse_int accepts a sign, so "+1" and "-0" have to be refused by their first character. An
    // empty text fails the first test, which keeps front() from being called on it.
    if (!n || *n < 0 || digits.front() == '+' || digits.front() == '-')
        throw DriverError("bad " + std::string(what) + " \"" + std::string(digits) + "\" in path " + quote_word(path));
    return static_cast<std::size_t>(*n);
}

// The object a field value stands for: an object field itself, a component's object.
engine::GameObject* as_object(const engine::FieldValue& v) {
    if (auto* o = std::get_if<engine::GameObject*>(&v)) return *o;
    // A null component pointer has no object to ask for, so it counts as an empty reference, like
    // a null object or a value of another kind.
    if (auto* c = std::get_if<engine::Component*>(&v)) return *c ? &(*c)->game_object() : nullptr;
    return nullptr;
}

std::string field_name(const PathSpec& p) { return p.cls->name() + "." + p.field->name; }

// Walks the /n suffixes from an object.
ObjectLookup walk_children(engine::GameObject* object, const PathSpec& path) {
    // Each number counts among the children of the object reached so far: /1/0 is child 0 of child
    // 1. Without suffixes the starting object comes back unchanged. The object passed in must not
    // be null.
    for (const std::size_t n : path.children) {
        engine::GameObject* child = object->child(n);
        if (!child) {
            const std::size_t count = object->children().size();
            return {nullptr, quote_word(object->name()) + " has " + std::to_string(count) +
                                 (count == 1 ? " child" : " children") + ", no child " + std::to_string(n)};
        }
        object = child;
    }
    return {object, {}};
}

// The object at the root of the path before any /n: found by name, the
// object of a field, or element k of an array field. An empty reference is
// reported in missing with a null object and empty_reference set.
struct Root {
    engine::GameObject* object = nullptr;
    std::string missing;
    bool empty_reference = false;
};

// Tells two failures apart for read_path: an empty reference in a field or array element sets
// empty_reference, while an unknown object, a class with no live instance or an index past the end
// does not.
Root resolve_root(engine::World& world, const PathSpec& path) {
    if (!path.is_field()) {
        if (auto* o = world.find(path.object_name)) return {o, {}, false};
        return {nullptr, "no active object named " + quote_word(path.object_name), false};
    }
    std::string missing;
    engine::Behaviour* owner = field_owner(world, path, missing);
    // The test is on missing and not on owner, because a null owner is normal for a static field.
    if (!missing.empty()) return {nullptr, missing, false};
    const engine::FieldValue value = path.field->get(owner);
    if (path.index) {
        // parse_path allows an index on ObjectArray fields only, so the value is expected to hold
        // a vector here.
        const auto& entries = std::get<std::vector<engine::GameObject*>>(value);
        // Indexes start at 0: with 3 entries, [2] is the last and [3] is reported as missing.
        if (*path.index >= entries.size())
            return {nullptr, field_name(path) + " has " + std::to_string(entries.size()) + " entries", false};
        if (auto* o = entries[*path.index]) return {o, {}, false};
        return {nullptr, field_name(path) + "[" + std::to_string(*path.index) + "] is empty", true};
    }
    if (auto* o = as_object(value)) return {o, {}, false};
    return {nullptr, field_name(path) + " is empty", true};
}

}  // namespace

bool PathSpec::names_object() const {
    // An indexed element or a child is an object whatever the kind of the field, so the kind
    // decides only for a bare field. Testing is_field() first also keeps field from being read
    // when it is null, as it is for @Name.
    if (!is_field() || index || !children.empty()) return true;
    return is_object_kind(field->kind);
}

bool PathSpec::names_array() const { return is_field() && !index && children.empty() && field->kind == FieldKind::ObjectArray; }

bool PathSpec::names_value_field() const { return is_field() && !names_object() && !names_array(); }

// Works from the outside in: child suffixes first, then the @Name or Class.field root, then the
// index. "Squad.units[2]/1" gives children {1}, index 2 and the field "units" of "Squad".
PathSpec parse_path(std::string_view text) {
    PathSpec p;
    p.text = std::string(text);
    if (text.empty()) throw DriverError("empty path");
    // Child suffixes come last: split at the first '/'.
    const std::size_t slash = text.find('/');
    // Without a slash the position is npos and the whole text is the root. The cut comes before
    // the '@' test, so an object name in a path cannot contain '/'.
    std::string_view root = text.substr(0, slash);
    if (slash != std::string_view::npos) {
        std::string_view rest = text.substr(slash + 1);
        while (true) {
            const std::size_t next = rest.find('/');
            const std::string_view digits = rest.substr(0, next);
            // Catches both a trailing slash and a doubled one, as in "@Door/" and "@Door//1".
            if (digits.empty()) throw DriverError("missing child number after '/' in path " + quote_word(text));
            p.children.push_back(parse_index(digits, text, "child number"));
            if (next == std::string_view::npos) break;
            rest = rest.substr(next + 1);
        }
    }
    // The rest of the root is the name, dots and brackets included. cls and field stay null, which
    // is how is_field() recognises this form.
    if (root.starts_with('@')) {
        p.object_name = std::string(root.substr(1));
        if (p.object_name.empty()) throw DriverError("missing object name after '@' in path " + quote_word(text));
        return p;
    }
    const std::size_t dot = root.find('.');
    // Splits at the first dot and needs text on both sides of it.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == root.size())
        throw DriverError("bad path " + quote_word(text) + ": expected Class.field or @Name");
    const std::string_view class_name = root.substr(0, dot);
    std::string_view field_part = root.substr(dot + 1);
    if (const std::size_t open = field_part.find('['); open != std::string_view::npos) {
        // For "units[2]" open is 5 and the size 8, so one character is left for the index; for
        // "units[]" the size is 7 and 5 + 2 reaches it, so it is refused.
        if (!field_part.ends_with(']') || open + 2 >= field_part.size())
            throw DriverError("bad index in path " + quote_word(text) + ": expected Class.field[k]");
        p.index = parse_index(field_part.substr(open + 1, field_part.size() - open - 2), text, "index");
        field_part = field_part.substr(0, open);
    }
    p.cls = engine::ClassRegistry::global().find(class_name);
    if (!p.cls) throw DriverError("unknown class " + quote_word(class_name));
    p.field = p.cls->find_field(field_part);
    if (!p.field) throw DriverError("unknown field " + quote_word(std::string(class_name) + "." + std::string(field_part)));
    const FieldKind kind = p.field->kind;
    if (p.index && kind != FieldKind::ObjectArray)
        throw DriverError(quote_word(field_name(p)) + " is " + field_kind_name(kind) + " field, not an array");
    // With an index the element is an object and may have children, so only an unindexed field is
    // tested. A whole array is refused here too.
    if (!p.index && !p.children.empty() && !is_object_kind(kind))
        throw DriverError(quote_word(field_name(p)) + " is " + field_kind_name(kind) + " field; only objects have children");
    return p;
}

// A null return means either a static field or no live instance, and only missing tells them
// apart. It is left untouched on success, so callers must pass it in empty. The path must be a
// field path.
engine::Behaviour* field_owner(engine::World& world, const PathSpec& path, std::string& missing) {
    if (path.field->is_static) return nullptr;
    engine::Behaviour* owner = path.cls->live_instance(world);
    if (!owner) missing = "no live " + path.cls->name();
    return owner;
}

ObjectLookup resolve_object(engine::World& world, const PathSpec& path) {
    Root root = resolve_root(world, path);
    if (!root.object) return {nullptr, root.missing};
    return walk_children(root.object, path);
}

ValueLookup read_path(engine::World& world, const PathSpec& path) {
    // Plain values are read straight from the field. Paths ending at an object go through
    // resolve_root and walk_children, so a component field yields its GameObject and not the
    // component.
    if (path.names_value_field()) {
        std::string missing;
        engine::Behaviour* owner = field_owner(world, path, missing);
        if (!missing.empty()) return {std::monostate{}, missing};
        return {path.field->get(owner), {}};
    }
    Root root = resolve_root(world, path);
    if (!root.object) {
        // An empty reference at the very end of the path reads as none.
        if (root.empty_reference && path.children.empty()) return {std::monostate{}, {}};
        return {std::monostate{}, root.missing};
    }
    ObjectLookup found = walk_children(root.object, path);
    if (!found.object) return {std::monostate{}, found.missing};
    return {found.object, {}};
}

// Expects a path to an ObjectArray field, since std::get throws for another kind of value. The
// entries can include null for empty elements.
ArrayLookup read_array(engine::World& world, const PathSpec& path) {
    std::string missing;
    engine::Behaviour* owner = field_owner(world, path, missing);
    if (!missing.empty()) return {{}, missing};
    return {std::get<std::vector<engine::GameObject*>>(path.field->get(owner)), {}};
}

// The article is part of the text because callers build messages such as "is an int field, not an
// array".
const char* field_kind_name(engine::FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool: return "a bool";
        case FieldKind::Int: return "an int";
        case FieldKind::Float: return "a float";
        case FieldKind::String: return "a string";
        case FieldKind::NullableString: return "a string";
        case FieldKind::Object: return "an object";
        case FieldKind::Component: return "a component";
        case FieldKind::ObjectArray: return "an array";
        case FieldKind::Instance: return "an instance";
    }
    return "a";
}

}  // namespace commando::driver
