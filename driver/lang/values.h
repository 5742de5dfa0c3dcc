#pragma once

#include <string>

#include "driver/lang/args.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/reflection.h"

namespace commando::driver {

// Values as words: what a script writes for a field or a preference, and how
// a value is shown back in messages.

// A value for the field the path names, read as that field's kind: true or
// false for a bool, a number for an int or float, any word for a string; an
// unquoted `none` (when allowed) stands for an empty reference or null
// string. A path that ends at an object takes the object's name.
engine::FieldValue read_field_value(ArgReader& args, const PathSpec& path, bool allow_none);

// The expected value matches what the path holds now (floats within 1e-6,
// objects by name).
bool field_value_matches(const engine::FieldValue& expected, const engine::FieldValue& actual);

// "5", "2.5", "true", "\"text\"", "none", an object's name in quotes.
std::string describe(const engine::FieldValue& value);

// A preference value: INT or "TEXT"; with allow_absent also the word absent
// (returned as nullopt).
std::optional<engine::PrefValue> read_pref_value(ArgReader& args, bool allow_absent);

// "5", "\"text\"", or "absent" for nullptr.
std::string describe(const engine::PrefValue* value);

}  // namespace commando::driver
