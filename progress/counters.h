#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/engine/prefs_store.h"

// The one way the game changes a counter (coins, kits, grenades, levels,
// points): read, add, write. The store keeps 32-bit ints and nothing bounds a
// balance, so a sum past the int range is held at its edge: it neither
// overflows (undefined behaviour) nor turns a large balance negative.
namespace commando::counters {

constexpr std::int32_t saturating_add(std::int32_t value, std::int32_t delta) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::int64_t{value} + delta, lo, hi));
}

// Reads the key with the reader's default, adds delta (negative to lower)
// and writes the sum; returns what was written. Flushing is the caller's.
inline std::int32_t add(engine::PrefsStore& store, std::string_view key, std::int32_t read_default,
                        std::int32_t delta) {
    const std::int32_t value = saturating_add(store.get_int(key, read_default), delta);
    store.set_int(key, value);
    return value;
}

}  // namespace commando::counters
