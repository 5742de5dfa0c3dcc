#pragma once

#include <string_view>

// The reward codes stored under "AdString" before a rewarded ad is asked for.
namespace commando::reward_codes {

inline constexpr std::string_view Get200Coins = "Get200Coins";
inline constexpr std::string_view Get500Coins = "Get500Coins";
inline constexpr std::string_view Get1HealthKit = "Get1HealthKit";
inline constexpr std::string_view Get3HealthKit = "Get3HealthKit";
inline constexpr std::string_view Get1Grenade = "Get1Grenade";
inline constexpr std::string_view Get3Grenade = "Get3Grenade";
inline constexpr std::string_view Get1Gun = "Get1Gun";
inline constexpr std::string_view ULNextLevel = "ULNextLevel";
inline constexpr std::string_view DoubleCoins = "DoubleCoins";

}  // namespace commando::reward_codes
