#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "progress/economy_overrides.h"

namespace commando::sim {

// The game's amounts that a what-if run may change (--set NAME=VALUE), by
// name: the one table of them.
struct WhatIfAmount {
    std::string_view name;
    std::string_view meaning;
    int game_value;
    std::optional<int>& (*slot)(EconomyOverrides&);
};
const std::vector<WhatIfAmount>& what_if_amounts();

// A --set that names no amount or holds no whole number from 0 to 1e9.
class WhatIfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each "NAME=VALUE" in turn; a later one wins over an earlier one.
EconomyOverrides read_what_if(const std::vector<std::string>& settings);

// "gun3.price=2000 level_complete.coins=300", or "none".
std::string describe(const EconomyOverrides& overrides);

}  // namespace commando::sim
