/*
 * Works out which day of the reward round comes next and whether today allows a claim, from a
 * shared record of the last claim and a replaceable clock. claim checks neither the date nor the
 * day: it hands the day to the first active calendar, whose report_claim calls back into
 * record_claim.
 */
#include "platform/services/daily_rewards.h"

#include "platform/services/daily_rewards_calendar.h"

namespace services {

std::string DailyReward::label() const {
    if (!counted) return std::string(unit);
    return std::to_string(amount) + " " + std::string(unit);
}

DailyRewardsService::DailyRewardsService(engine::World& world, std::shared_ptr<DailyRewardsRecord> record,
                                         Clock clock)
    : world_(world), record_(std::move(record)), clock_(std::move(clock)) {}

const DailyReward* DailyRewardsService::reward(int day) const {
    if (day < 1 || day > kDays) return nullptr;
    return &kDailyRewardList[static_cast<std::size_t>(day - 1)];
}

std::int64_t DailyRewardsService::today() const {
    // floor rounds down for times before 1970 too, so the date changes exactly at midnight UTC.
    return std::chrono::floor<std::chrono::days>(clock_()).time_since_epoch().count();
}

bool DailyRewardsService::can_claim_today() const {
    return !record_->last_claim_date || today() > *record_->last_claim_date;
}

int DailyRewardsService::next_day() const {
    const int last = record_->last_claimed_day;
    // After day 4 comes 5. A last day of 0, 10 or an out-of-range 12 leads to 1.
    return last >= 1 && last < kDays ? last + 1 : 1;
}

void DailyRewardsService::record_claim(int day) {
    record_->last_claim_date = today();
    record_->last_claimed_day = day;
}

DailyRewardsService::Refusal DailyRewardsService::claim(int day) {
    for (DailyRewardsCalendar* calendar : world_.find_components<DailyRewardsCalendar>()) {
        if (!calendar->is_active_and_enabled()) continue;
        calendar->report_claim(day);
        return std::nullopt;
    }
    return "no daily-rewards calendar is active in this scene";
}

}  // namespace services
