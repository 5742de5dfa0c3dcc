#pragma once

#include <span>
#include <string_view>

#include "driver/lang/action.h"

namespace commando::driver {

// A sub-command of an extension's command: the word after the command's
// own word (`kit kill`, `sdk store`) and what reads the rest of the line.
struct Verb {
    std::string_view word;
    Action (*compile)(ArgReader&);
};

// Reads the sub-command's word, its arguments, and nothing more. A word
// that names none of the verbs is an unknown command ("kit fly").
Action compile_verb(ArgReader& args, std::string_view what, std::span<const Verb> verbs);

}  // namespace commando::driver
