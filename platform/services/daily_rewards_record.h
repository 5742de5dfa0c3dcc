#pragma once

#include <cstdint>
#include <optional>

namespace services {

// The daily-rewards calendar's own keys, kept outside the game's
// preferences and outliving a launch (the device holds them).
struct DailyRewardsRecord {
    // The calendar date of the last claim, as days since 1970-01-01 (UTC).
    std::optional<std::int64_t> last_claim_date;
    // The day counter of the last claim (1 to 10); 0 before the first claim.
    int last_claimed_day = 0;
};

}  // namespace services
