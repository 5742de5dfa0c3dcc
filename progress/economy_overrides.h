#pragma once

#include <array>
#include <optional>

#include "platform/engine/world.h"

namespace commando {

// Amounts of the coin economy that a what-if run of the economy simulator
// (commando-sim --set) puts in place of the game's own, one record per
// World. Nothing in the game fills it: the game's Worlds keep it empty, and
// every reader falls back to the game's own amount.
struct EconomyOverrides {
    std::array<std::optional<int>, 7> gun_price;  // by gun number, 2 to 6
    std::optional<int> level_complete_coins;

    bool empty() const {
        for (const auto& p : gun_price)
            if (p) return false;
        return !level_complete_coins;
    }
};

// The current World's overrides (World::current()).
inline EconomyOverrides& economy_overrides() { return engine::World::current().local<EconomyOverrides>(); }

}  // namespace commando
