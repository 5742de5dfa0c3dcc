/*
 * Copies the daily claim between the preferences store and its record. A record without a date is
 * not written at all, so keys already stored keep their values.
 */
#include "progress/daily_claim_record.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "progress/keys.h"

namespace commando {

services::DailyRewardsRecord read_daily_claim_record(const engine::PrefsStore& store) {
    services::DailyRewardsRecord record;
    // Asking has_key keeps an absent date apart from a stored 0, which means 1970-01-01.
    if (store.has_key(keys::DailyRewards_LastClaimDate))
        record.last_claim_date = store.get_int(keys::DailyRewards_LastClaimDate, 0);
    record.last_claimed_day = store.get_int(keys::DailyRewards_LastClaimedDay, 0);
    return record;
}

void write_daily_claim_record(engine::PrefsStore& store, const services::DailyRewardsRecord& record) {
    if (!record.last_claim_date) return;
    // Days since 1970 fit an int for millions of years; clamped all the same.
    constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
    // Clamped before narrowing: 3,000,000,000 is stored as 2,147,483,647.
    const auto date = static_cast<std::int32_t>(std::clamp<std::int64_t>(*record.last_claim_date, -kMost, kMost));
    store.set_int(keys::DailyRewards_LastClaimDate, date);
    store.set_int(keys::DailyRewards_LastClaimedDay, record.last_claimed_day);
}

}  // namespace commando
