/*
 * Builds the cycle's log lines that carry values: the failure lines append the SDK's message, the
 * earned line the reward's amount and type.
 */
#include "ads/rewarded_ad_cycle.h"

#include "platform/engine/number_text.h"

namespace commando::rewarded_ad_lines {

std::string failed_to_load(std::string_view message) {
    return "HandleRewardedAdFailedToLoad event received with message: " + std::string(message);
}

std::string failed_to_show(std::string_view message) {
    return "HandleRewardedAdFailedToShow event received with message: " + std::string(message);
}

std::string earned(const services::Reward& reward) {
    // Fixed notation, never an exponent.
    std::string amount = engine::number_text::fixed(reward.amount);
    // Keeps a number in the line when the formatter returns empty text.
    if (amount.empty()) amount = "0";
    return "HandleRewardedAdRewarded event received for " + amount + " " + reward.type;
}

}  // namespace commando::rewarded_ad_lines
