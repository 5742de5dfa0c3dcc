#pragma once

#include <string_view>

// The persisted preference keys, exactly as stored. Values already stored
// must keep reading the same, so these strings never change.
namespace commando::keys {

inline constexpr std::string_view coins = "coins";
inline constexpr std::string_view grenades = "grenades";
inline constexpr std::string_view health = "health";
inline constexpr std::string_view gun1 = "gun1";
inline constexpr std::string_view gun2 = "gun2";
inline constexpr std::string_view gun3 = "gun3";
inline constexpr std::string_view gun4 = "gun4";
inline constexpr std::string_view gun5 = "gun5";
inline constexpr std::string_view gun6 = "gun6";
inline constexpr std::string_view Unlock_Level = "Unlock_Level";
inline constexpr std::string_view Selected_Level = "Selected_Level";
inline constexpr std::string_view AdString = "AdString";
inline constexpr std::string_view Rated = "Rated";
inline constexpr std::string_view remove_ads = "remove_ads";

// Written by the game, read by nothing in it.
inline constexpr std::string_view HealthLess = "HealthLess";
inline constexpr std::string_view points = "points";
inline constexpr std::string_view Levels_Unlockd = "Levels_Unlockd";
inline constexpr std::string_view Levels_Unlockd2 = "Levels_Unlockd2";
inline constexpr std::string_view Unlock_Level_IceMode = "Unlock_Level_IceMode";
inline constexpr std::string_view Selected_Level_IceMode = "Selected_Level_IceMode";

// Ours, beside the game's data: the daily-rewards calendar's record of the
// last claim (its date as days since 1970-01-01 UTC, and its day counter),
// saved in the same flush as the grant that the claim pays.
inline constexpr std::string_view DailyRewards_LastClaimDate = "DailyRewards_LastClaimDate";
inline constexpr std::string_view DailyRewards_LastClaimedDay = "DailyRewards_LastClaimedDay";

// Ours: the best survival run so far, each figure the best of its own
// (waves reached, enemies killed, whole seconds in play), written at the
// death that ends a run.
inline constexpr std::string_view SurvivalBestWave = "SurvivalBestWave";
inline constexpr std::string_view SurvivalBestKills = "SurvivalBestKills";
inline constexpr std::string_view SurvivalBestSeconds = "SurvivalBestSeconds";

// The ownership key of gun 1 to 6; empty for any other number.
constexpr std::string_view gun_key(int gun) {
    switch (gun) {
        case 1: return gun1;
        case 2: return gun2;
        case 3: return gun3;
        case 4: return gun4;
        case 5: return gun5;
        case 6: return gun6;
        default: return {};
    }
}

// The defaults that readers use when a key is absent.
inline constexpr int kUnlockLevelDefault = 1;
// "Selected_Level" reads as 1 where a level is loaded or advanced, and as 0
// where it is only compared with particular level numbers.
inline constexpr int kSelectedLevelLoadDefault = 1;
inline constexpr int kSelectedLevelCompareDefault = 0;

inline constexpr int kMissionLevels = 14;

}  // namespace commando::keys
