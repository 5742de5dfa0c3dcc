#pragma once

#include <string_view>

// The AdMob rewarded-ad units built into the rewarded-video controllers.
namespace commando::rewarded_ad_units {

// The game's own unit, carried by AdmobRewardedVideo and AdmobRewardedVideo_DoubleCoins.
inline constexpr std::string_view kGame = "ca-app-pub-7315906214286037/9137460258";
// AdMob's published test unit, carried by AdmobRewardedVideo_UnlockNL.
inline constexpr std::string_view kTest = "ca-app-pub-3940256099942544/5224354917";

}  // namespace commando::rewarded_ad_units
