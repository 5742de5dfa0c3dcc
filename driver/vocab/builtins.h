#pragma once

#include <span>
#include <string_view>

#include "driver/lang/action.h"

namespace commando::driver {

// A command of the driver itself. phrase is one or two words ("frames",
// "set pref"); acting commands change the game, the others look at it.
struct Builtin {
    std::string_view phrase;
    std::string_view usage;
    Action (*compile)(ArgReader&);
    bool acting = true;
};

std::span<const Builtin> builtin_commands();      // acting and looking commands
std::span<const Builtin> builtin_expectations();  // by kind: "shown" for `expect shown PATH`

}  // namespace commando::driver
