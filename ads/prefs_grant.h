#pragma once

#include <string_view>

#include "platform/engine/prefs_store.h"
#include "progress/counters.h"

namespace commando {

// One counter change of a grant: read the key with its default, add, write.
struct PrefGrant {
    std::string_view key;
    int read_default;
    int amount;
};

inline void apply_grant(engine::PrefsStore& store, const PrefGrant& grant) {
    counters::add(store, grant.key, grant.read_default, grant.amount);
}

}  // namespace commando
