#pragma once

#include <array>
#include <string_view>

#include "ads/rewarded_ad_units.h"

// The settings that the scenes give their controllers: ad identifiers,
// outbound links, the store's product list. Kept in one place so that a
// store listing or an ad account changes here and nowhere else.
namespace commando::settings {

// AdMob ad unit ids: a 16-digit publisher number and a 10-digit unit number.
inline constexpr std::string_view kBannerAdUnitId = "ca-app-pub-7315906214286037/1823546097";
inline constexpr std::string_view kInterstitialAdUnitId = "ca-app-pub-7315906214286037/4061928375";
inline constexpr std::string_view kManagerRewardedAdUnitId = "ca-app-pub-7315906214286037/5582013946";
// The rewarded-ad units built into the controllers themselves, listed here
// so that every id of the game reads in one place.
inline constexpr std::string_view kRewardedAdUnitId = rewarded_ad_units::kGame;
inline constexpr std::string_view kTestRewardedAdUnitId = rewarded_ad_units::kTest;
// The other mobile platform's ids: carried for completeness, read by nothing.
inline constexpr std::string_view kBannerIOSAdUnitId = "ca-app-pub-7315906214286037/2694157830";
inline constexpr std::string_view kInterstitialIOSAdUnitId = "ca-app-pub-7315906214286037/7428310569";

// The video ad network's game ids.
inline constexpr std::string_view kVideoGameId = "3914617";
inline constexpr std::string_view kVideoGameIdIOS = "3914616";

// Whether the video network starts even when ads are removed.
inline constexpr bool kRewardedVideoActive = false;

// Outbound links.
inline constexpr std::string_view kStorePageLink =
    "https://play.google.com/store/apps/details?id=games.commando.shooter";
inline constexpr std::string_view kDeveloperPageLink = "https://play.google.com/store/apps/dev?id=6482917305518842913";
inline constexpr std::string_view kPrivacyPolicyLink = "https://commando-games.example/privacy-policy.html";
inline constexpr std::string_view kCrossPromoLink1 =
    "https://play.google.com/store/apps/details?id=games.commando.sniper";
inline constexpr std::string_view kCrossPromoLink2 =
    "https://play.google.com/store/apps/details?id=games.commando.racer";

// The store's products, in the order the menu addresses them by index.
struct ProductSetting {
    std::string_view name;  // a description for whoever edits the list
    std::string_view id;    // the store's product identifier
    bool consumable;
};
inline constexpr std::array<ProductSetting, 3> kProducts{{
    {"Remove ads", "games.commando.remove_ads", false},
    {"Unlock all levels", "games.commando.unlock_all_levels", false},
    {"Unlock all weapons", "games.commando.unlock_all_weapons", false},
}};

}  // namespace commando::settings
