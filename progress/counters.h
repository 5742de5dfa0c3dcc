#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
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
// A sum held at the edge is said in one line on the store's reporter: the
// player lost what did not fit.
inline std::int32_t add(engine::PrefsStore& store, std::string_view key, std::int32_t read_default,
                        std::int32_t delta) {
    const std::int32_t before = store.get_int(key, read_default);
    const std::int32_t value = saturating_add(before, delta);
    store.set_int(key, value);
    if (const std::int64_t lost = std::int64_t{before} + delta - value; lost != 0) {
        std::string line(key);
        line.append(" is held at ").append(std::to_string(value)).append(": ");
        line.append(std::to_string(lost < 0 ? -lost : lost)).append(lost > 0 ? " more could not be added" : " more could not be taken");
        store.report(line);
    }
    return value;
}

}  // namespace commando::counters
