#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace commando::sim {

inline constexpr int kMissionLevels = 14;
inline constexpr int kGuns = 6;

// One player's day: what it holds at the day's end, and what it did that
// day. Every value is a whole number, so that a row travels between
// processes as it is and prints the same wherever it was made.
struct DayRow {
    enum Field : int {
        Player,
        Day,             // 1 for the first day
        StillPlaying,    // 1 while the player has not stopped by the day's end
        Sessions,
        TenthsOfMinutes, // minutes played that day, in tenths
        Coins,
        CoinsPeak,       // the most coins held at any moment of the day
        Health,
        Grenades,
        UnlockLevel,     // the highest level unlocked (1 to 14)
        GunsOwned,
        Gun1,            // 1 when owned at the day's end; guns 2 to 6 follow
        Bought2 = Gun1 + kGuns,  // 1 when the gun was bought with coins that day; guns 3 to 6 follow
        Interstitials = Bought2 + kGuns - 1,
        Videos,          // the video network's default placement
        RewardedVideos,  // the video network's rewarded placement
        RewardedAds,     // the ads SDK's rewarded ads shown
        RewardedOffered, // offers of a rewarded ad the player saw
        RewardedWatched,
        Purchases,
        SurvivalPlays,
        SurvivalDeaths,
        Won1,
        Lost1 = Won1 + kMissionLevels,
        Deaths1 = Lost1 + kMissionLevels,
        Count = Deaths1 + kMissionLevels,
    };

    std::array<std::int64_t, Count> v{};

    std::int64_t& operator[](int field) { return v[static_cast<std::size_t>(field)]; }
    std::int64_t operator[](int field) const { return v[static_cast<std::size_t>(field)]; }
};

// The CSV's first line, and one row as a line (both with their newline).
std::string csv_header();
std::string csv_line(const DayRow& row);

// Rows as a flat list of numbers and back, for sending between processes.
std::vector<std::int64_t> flatten(const std::vector<DayRow>& rows);
std::vector<DayRow> unflatten(const std::vector<std::int64_t>& numbers);

}  // namespace commando::sim
