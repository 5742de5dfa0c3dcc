/*
 * Turns day rows into CSV text, and into flat number lists and back. Both forms rest on the order
 * of DayRow::Field: a value's position alone says what it means, so the header, the lines and the
 * flat lists must change together with that enum.
 */
#include "sim/day_row.h"

#include <cstdio>

namespace commando::sim {

namespace {

// Nothing checks these names against DayRow::Field, so a new field needs its name at the same
// position. They add up to Count: 11 + 6 + 5 + 9 + 3 * 14 = 73.
std::vector<std::string> column_names() {
    std::vector<std::string> names{"player", "day", "still_playing", "sessions", "minutes", "coins", "coins_peak",
                                   "health_kits", "grenades", "highest_level_unlocked", "guns_owned"};
    for (int g = 1; g <= kGuns; ++g) names.push_back("gun" + std::to_string(g));
    for (int g = 2; g <= kGuns; ++g) names.push_back("bought_gun" + std::to_string(g));
    for (const char* n : {"ads_interstitial", "ads_video", "ads_rewarded_video", "ads_rewarded", "rewarded_offered",
                          "rewarded_watched", "purchases", "survival_plays", "survival_deaths"})
        names.push_back(n);
    for (const char* what : {"won", "lost", "deaths"})
        for (int l = 1; l <= kMissionLevels; ++l) names.push_back(std::string(what) + "_level" + std::to_string(l));
    return names;
}

}  // namespace

std::string csv_header() {
    const std::vector<std::string> names = column_names();
    std::string line;
    for (const std::string& n : names) line += (line.empty() ? "" : ",") + n;
    return line + "\n";
}

std::string csv_line(const DayRow& row) {
    std::string line;
    line.reserve(4 * DayRow::Count);
    char buffer[32];
    for (int f = 0; f < DayRow::Count; ++f) {
        if (f) line += ',';
        // Whole-number division prints the tenths without floating point: 125 becomes 12.5.
        if (f == DayRow::TenthsOfMinutes)
            std::snprintf(buffer, sizeof buffer, "%lld.%lld", static_cast<long long>(row[f] / 10),
                          static_cast<long long>(row[f] % 10));
        else
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(row[f]));
        line += buffer;
    }
    return line + "\n";
}

std::vector<std::int64_t> flatten(const std::vector<DayRow>& rows) {
    std::vector<std::int64_t> out;
    out.reserve(rows.size() * DayRow::Count);
    for (const DayRow& r : rows) out.insert(out.end(), r.v.begin(), r.v.end());
    return out;
}

std::vector<DayRow> unflatten(const std::vector<std::int64_t>& numbers) {
    // Division drops an incomplete last row. With 73 fields, 146 numbers make two rows, and number
    // 75 lands in row 1, field 2.
    std::vector<DayRow> rows(numbers.size() / DayRow::Count);
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t f = 0; f < DayRow::Count; ++f) rows[i].v[f] = numbers[i * DayRow::Count + f];
    return rows;
}

}  // namespace commando::sim
