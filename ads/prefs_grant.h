#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/engine/prefs_store.h"

namespace commando {

// One counter change of a grant: read the key with its default, add, write.
struct PrefGrant {
    std::string_view key;
    int read_default;
    int amount;
};

// A balance is a plain int; a sum past the int range stays at its edge
// instead of wrapping round to a negative balance.
inline void apply_grant(engine::PrefsStore& store, const PrefGrant& grant) {
    const std::int64_t sum = std::int64_t{store.get_int(grant.key, grant.read_default)} + grant.amount;
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    store.set_int(grant.key, static_cast<std::int32_t>(sum < lo ? lo : (sum > hi ? hi : sum)));
}

}  // namespace commando
