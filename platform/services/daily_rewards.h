#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/world.h"
#include "platform/services/daily_rewards_record.h"

namespace services {

// One day's reward as the calendar lists and shows it.
struct DailyReward {
    int amount;
    std::string_view unit;
    bool counted = true;  // false: the unit names a single item ("gun 4")

    // What the calendar shows: "100 coins", "3 grenades", "gun 4".
    std::string label() const;
};

// The calendar's reward list as set up for this game, days 1 to 10 (entry
// day - 1). The game grants the same things when a day is claimed.
inline constexpr std::array<DailyReward, 10> kDailyRewardList{{
    {100, "coins"},
    {3, "grenades"},
    {1, "gun 4", false},
    {5, "health kits"},
    {1, "gun 6", false},
    {300, "coins"},
    {8, "health kits"},
    {8, "grenades"},
    {500, "coins"},
    {20, "grenades"},
}};

// The daily-rewards calendar's service: its record, its clock and its
// reward list. One claim per calendar day (UTC dates); each claim takes the
// next day of the counter, 1 to 10, whether or not days were missed in
// between, and after day 10 a new round starts at day 1, so the calendar
// itself never reports a day without a reward. A clock set back to an
// earlier date allows no claim until the date of the last claim has passed.
//
// Control face (tests, the scenario driver): claim(day) makes the active
// calendar report a claim of that day at once, whatever it would offer
// today; set_clock replaces the clock.
class DailyRewardsService : public engine::Service {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using Refusal = std::optional<std::string>;

    static constexpr int kDays = static_cast<int>(kDailyRewardList.size());

    DailyRewardsService(engine::World& world, std::shared_ptr<DailyRewardsRecord> record,
                        Clock clock = &std::chrono::system_clock::now);

    // The entry for that day (1 to 10); nullptr for any other day.
    const DailyReward* reward(int day) const;
    bool can_claim_today() const;
    // The day the next claim takes.
    int next_day() const;
    // Today's date as days since 1970-01-01 (UTC), by the clock.
    std::int64_t today() const;
    // Writes a claim of that day, made today, to the record.
    void record_claim(int day);
    const DailyRewardsRecord& record() const { return *record_; }

    // ---- control face ---------------------------------------------------------------
    Refusal claim(int day);
    void set_clock(Clock clock) { clock_ = std::move(clock); }

private:
    engine::World& world_;
    std::shared_ptr<DailyRewardsRecord> record_;
    Clock clock_;
};

}  // namespace services
