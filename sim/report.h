#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/day_row.h"

namespace commando::sim {

struct ReportInputs {
    int players = 0;
    int days = 0;
    std::uint64_t seed = 0;
    std::string model;  // the model file, or what stood in for one
    std::string what_if = "none";  // the game's amounts the run changed
    int gun3_price = 0;
};

// What a designer reads first, worked out from the rows.
struct Findings {
    // Of the players who stopped before they had won the last level: the
    // highest level unlocked that most of them had reached (0: none
    // stopped), how many stopped, and how many of them at that level.
    int most_stop_level = 0;
    int players_stopped = 0;
    int stopped_at_that_level = 0;
    int stopped_after_last_level = 0;  // players who stopped having won every level
    // The day on which the median player first held the price of gun 3
    // (or owned it); 0: not within the days run.
    int gun3_affordable_median_day = 0;
    double ads_per_session = 0;  // full-screen ads of every kind
    double interstitials_per_session = 0, videos_per_session = 0, rewarded_videos_per_session = 0,
           rewarded_per_session = 0;
};

// Rows in player order, day by day, as play_shard gives them.
Findings findings_of(const std::vector<DayRow>& rows, int days, int gun3_price);

// The report page: the charts and the findings, with Chart.js's source
// inside it, so that it opens with no network.
std::string report_html(const std::vector<DayRow>& rows, const ReportInputs& inputs, const char* chart_js);

}  // namespace commando::sim
