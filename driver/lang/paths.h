#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/reflection.h"
#include "platform/engine/world.h"

namespace commando::driver {

// A parsed path:
//   Class.field        a field of the class's live instance (or a static field)
//   Class.field[k]     element k of an array field
//   @Name              the first object active in the hierarchy with that name
// each optionally followed by /n (child n), repeatable. Class and field are
// looked up when the path is parsed, so a misspelt name is caught before
// anything runs.
struct PathSpec {
    std::string text;  // as written
    std::string object_name;  // @Name root; empty for a field root
    const engine::ClassInfo* cls = nullptr;
    const engine::FieldInfo* field = nullptr;
    std::optional<std::size_t> index;
    std::vector<std::size_t> children;

    bool is_field() const { return field != nullptr; }
    // The path ends at a scene object (a component field counts as its object).
    bool names_object() const;
    // A whole array field, without an index.
    bool names_array() const;
    // A plain field that holds a value (int, float, bool, string).
    bool names_value_field() const;
};

// Throws DriverError for bad syntax or an unknown class or field.
PathSpec parse_path(std::string_view text);

// A scene object reached through a path, or why it could not be reached.
struct ObjectLookup {
    engine::GameObject* object = nullptr;
    std::string missing;  // set when object is null
};

ObjectLookup resolve_object(engine::World& world, const PathSpec& path);

// The behaviour whose field the path reads: null for a static field. Fills
// missing when the class has no live instance.
engine::Behaviour* field_owner(engine::World& world, const PathSpec& path, std::string& missing);

// The value a path holds now: a field's value (monostate for an empty
// reference or a null string), or the object the path ends at. Reaching
// nothing on the way (no live instance, a missing child) fills missing.
struct ValueLookup {
    engine::FieldValue value;
    std::string missing;
};

ValueLookup read_path(engine::World& world, const PathSpec& path);

// The entries of a whole array field.
struct ArrayLookup {
    std::vector<engine::GameObject*> entries;
    std::string missing;
};

ArrayLookup read_array(engine::World& world, const PathSpec& path);

const char* field_kind_name(engine::FieldKind kind);

}  // namespace commando::driver
