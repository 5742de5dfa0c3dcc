#include "ads/rewarded_ad_cycle.h"

#include <charconv>

namespace commando::rewarded_ad_lines {

std::string failed_to_load(std::string_view message) {
    return "HandleRewardedAdFailedToLoad event received with message: " + std::string(message);
}

std::string failed_to_show(std::string_view message) {
    return "HandleRewardedAdFailedToShow event received with message: " + std::string(message);
}

std::string earned(const services::Reward& reward) {
    // Fixed notation, never an exponent; wide enough for any finite double.
    char digits[512];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, reward.amount, std::chars_format::fixed);
    const std::string amount = error == std::errc{} ? std::string(digits, end) : std::string("0");
    return "HandleRewardedAdRewarded event received for " + amount + " " + reward.type;
}

}  // namespace commando::rewarded_ad_lines
