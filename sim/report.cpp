/*
 * Turns the simulation's rows, one per player and day, into a single HTML page. report_html() has
 * the rows read twice: tally() sums them by day, level, gun and ad kind for the charts, and
 * findings_of() works out the summary table. The chart settings are built as text, from array()
 * and strings() through dataset() and config() to chart(), which adds the canvas and the call that
 * draws it. findings_of() needs a player's rows to lie together in day order, since it compares
 * neighbours; tally() takes them in any order.
 */
#include "sim/report.h"

#include <algorithm>
#include <cstdio>
#include <map>


namespace commando::sim {

namespace {

// A JSON array of numbers.
template <class T>
std::string array(const std::vector<T>& values) {
    std::string out = "[";
    char buffer[32];
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Four significant digits keep the page small; 12345.5 becomes 1.235e+04, which is still a
        // JSON number.
        if constexpr (std::is_floating_point_v<T>) std::snprintf(buffer, sizeof buffer, "%.4g", values[i]);
        else std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(values[i]));
        out += (i ? "," : "") + std::string(buffer);
    }
    return out + "]";
}

// The values come by copy, so sorting them leaves the caller's order alone. The result is
// interpolated between neighbours: for 10, 20, 30, 40 and q 0.25 the position is 0.75, which gives
// 10 + 0.75 * 10 = 17.5. An empty list gives 0.
double quantile(std::vector<std::int64_t> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = q * static_cast<double>(values.size() - 1);
    const auto low = static_cast<std::size_t>(at);
    // The last index has no neighbour above it, so a single value, or q = 1, is interpolated with
    // itself.
    const std::size_t high = std::min(low + 1, values.size() - 1);
    return static_cast<double>(values[low]) + (at - static_cast<double>(low)) *
                                                   static_cast<double>(values[high] - values[low]);
}

std::string escape_html(const std::string& text) {
    std::string out;
    // One pass over the input means that the ampersands written here are not escaped a second
    // time.
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

// A script must not hold "</script" inside it: Chart.js's source is checked for it.
std::string safe_script(const char* source) {
    std::string s(source);
    // In a JavaScript string "<\/script" means the same as "</script", but the HTML parser no
    // longer takes it for the end of the script element.
    for (std::size_t at = s.find("</script"); at != std::string::npos; at = s.find("</script", at + 2))
        s.replace(at, 2, "<\\/");
    return s;
}

struct Tallies {
    int days;
    std::vector<std::vector<std::int64_t>> coins_by_day;  // of the players who played that day
    std::vector<std::vector<std::int64_t>> reached;       // [day][level - 1]: players with that level unlocked
    std::vector<std::vector<std::int64_t>> gun_bought;    // [gun - 2][day]: players whose first purchase it was
    std::vector<std::int64_t> won, lost, deaths;           // by level
    std::vector<std::int64_t> playing;                     // still playing at the day's end
    std::vector<std::int64_t> sessions;                    // by day
    std::vector<std::vector<std::int64_t>> ads;            // [kind][day]
};

constexpr int kAdKinds = 4;
// The order matters beyond this table: kAdNames must match it, and findings_of() reads its totals
// by position, 0 for interstitials to 3 for rewarded ads.
constexpr int kAdFields[kAdKinds] = {DayRow::Interstitials, DayRow::Videos, DayRow::RewardedVideos, DayRow::RewardedAds};
constexpr const char* kAdNames[kAdKinds] = {"interstitial", "video", "rewarded video", "rewarded"};

Tallies tally(const std::vector<DayRow>& rows, int days) {
    const auto d = static_cast<std::size_t>(days);
    // The initialisers follow the order of the members of Tallies. A new member has to be added at
    // the same place in both, or the sizes end up on the wrong vectors.
    Tallies t{days,
              std::vector<std::vector<std::int64_t>>(d),
              std::vector<std::vector<std::int64_t>>(d, std::vector<std::int64_t>(kMissionLevels)),
              std::vector<std::vector<std::int64_t>>(kGuns - 1, std::vector<std::int64_t>(d)),
              std::vector<std::int64_t>(kMissionLevels),
              std::vector<std::int64_t>(kMissionLevels),
              std::vector<std::int64_t>(kMissionLevels),
              std::vector<std::int64_t>(d),
              std::vector<std::int64_t>(d),
              std::vector<std::vector<std::int64_t>>(kAdKinds, std::vector<std::int64_t>(d))};
    for (const DayRow& r : rows) {
        const auto day = static_cast<std::size_t>(r[DayRow::Day] - 1);
        // The index is unsigned, so a row whose day is 0 wraps to a huge number and is left out by
        // the same test as a day past the end.
        if (day >= d) continue;
        if (r[DayRow::Sessions] > 0) t.coins_by_day[day].push_back(r[DayRow::Coins]);
        // A player with level 3 unlocked counts at levels 1, 2 and 3, so a day's curve can only
        // fall or stay level as the levels go up. Rows of players who have stopped count too, with
        // the level they last held.
        for (int l = 1; l <= std::min<std::int64_t>(r[DayRow::UnlockLevel], kMissionLevels); ++l)
            ++t.reached[day][static_cast<std::size_t>(l - 1)];
        // Relies on the purchase fields being consecutive, gun 2 first; the same holds for the
        // level fields below.
        for (int g = 2; g <= kGuns; ++g) t.gun_bought[static_cast<std::size_t>(g - 2)][day] += r[DayRow::Bought2 + g - 2];
        for (std::size_t l = 0; l < kMissionLevels; ++l) {
            t.won[l] += r[DayRow::Won1 + static_cast<int>(l)];
            t.lost[l] += r[DayRow::Lost1 + static_cast<int>(l)];
            t.deaths[l] += r[DayRow::Deaths1 + static_cast<int>(l)];
        }
        t.playing[day] += r[DayRow::StillPlaying];
        t.sessions[day] += r[DayRow::Sessions];
        for (int k = 0; k < kAdKinds; ++k) t.ads[static_cast<std::size_t>(k)][day] += r[kAdFields[k]];
    }
    return t;
}

// The canvas comes before the script because draw() looks it up by id as soon as the browser
// reaches the call. The id and title are inserted as they are, so they must be free of quotes and
// markup that would end the text early.
std::string chart(const std::string& id, const std::string& title, const std::string& config) {
    return "<section><h2>" + title + "</h2><div class=\"box\"><canvas id=\"" + id +
           "\"></canvas></div></section>\n<script>draw('" + id + "', " + config + ");</script>\n";
}

std::vector<std::string> day_labels(int days) {
    std::vector<std::string> out;
    for (int d = 1; d <= days; ++d) out.push_back("day " + std::to_string(d));
    return out;
}

// A JSON array of strings, such as ["day 1","day 2"]. Nothing is escaped, so the values must hold
// no quotes or backslashes.
std::string strings(const std::vector<std::string>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? ",\"" : "\"") + values[i] + "\"";
    return out + "]";
}

std::string dataset(const std::string& label, const std::string& data, int colour, const std::string& extra = "") {
    static constexpr const char* kColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd",
                                               "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22", "#17becf"};
    // The ten colours repeat: in the funnel, which passes the day's index, day 11 looks like day
    // 1.
    const char* c = kColours[colour % 10];
    return "{label:\"" + label + "\",data:" + data + ",borderColor:\"" + c + "\",backgroundColor:\"" + c + "\"" +
           extra + "}";
}

std::string config(const std::string& type, const std::string& labels, const std::string& datasets,
                   const std::string& x_title, const std::string& y_title, const std::string& extra = "") {
    // The extra text goes into both axes, and has to begin with a comma because it follows the
    // title. Given ",stacked:true", it stacks the bars along x and y together, as Chart.js needs
    // for stacked bars.
    return "{type:\"" + type + "\",data:{labels:" + labels + ",datasets:[" + datasets +
           "]},options:{animation:false,responsive:true,maintainAspectRatio:false,scales:{x:{title:{display:true,text:\"" +
           x_title + "\"}" + extra + "},y:{beginAtZero:true,title:{display:true,text:\"" + y_title + "\"}" + extra +
           "}}}}";
}

}  // namespace

Findings findings_of(const std::vector<DayRow>& rows, int days, int gun3_price) {
    Findings f;
    std::map<int, int> stopped_at;
    std::vector<int> gun3_day;  // per player: first day gun 3 was affordable, days + 1 when never
    std::int64_t sessions = 0, ads[kAdKinds] = {};
    bool finished = false;  // the player has won the last level
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const DayRow& r = rows[i];
        // Day 1 opens a new player, so the state carried from row to row starts again here.
        // Without it, one player's last win would mark the next as finished.
        if (r[DayRow::Day] == 1) gun3_day.push_back(days + 1), finished = false;
        // Updated before the stop is looked at, so a player who wins the last level on the very
        // day it stops counts as finished.
        finished = finished || r[DayRow::Won1 + kMissionLevels - 1] > 0;
        // A stored value above days means that the price has not been reached yet, so only the
        // first day that qualifies is kept. The day's peak is compared, not its closing balance,
        // because the coins may have been spent by evening.
        if (!gun3_day.empty() && gun3_day.back() > days &&
            (r[DayRow::CoinsPeak] >= gun3_price || r[DayRow::Gun1 + 2] == 1))
            gun3_day.back() = static_cast<int>(r[DayRow::Day]);
        // The day a player stops: the first row with still_playing 0.
        const bool was_playing = r[DayRow::Day] == 1 || rows[i - 1][DayRow::StillPlaying] == 1;
        // A player counts as playing before day 1, so stopping on day 1 is caught. Later rows also
        // hold 0, but follow a 0, and are not counted again.
        if (was_playing && r[DayRow::StillPlaying] == 0) {
            if (finished) ++f.stopped_after_last_level;
            else ++stopped_at[static_cast<int>(r[DayRow::UnlockLevel])];
        }
        sessions += r[DayRow::Sessions];
        for (int k = 0; k < kAdKinds; ++k) ads[k] += r[kAdFields[k]];
    }
    for (const auto& [level, n] : stopped_at) {
        f.players_stopped += n;
        // The map runs from the lowest level up and the comparison is strict, so a tie goes to the
        // lower level: four players each at levels 2 and 5 give 2.
        if (n > f.stopped_at_that_level) f.most_stop_level = level, f.stopped_at_that_level = n;
    }
    if (!gun3_day.empty()) {
        // Takes the lower of the two middle values when the count is even, so the answer is a day
        // some player really had: 2, 5, 8 and 31 give 5. Players who never got there sort last as
        // days + 1.
        std::nth_element(gun3_day.begin(), gun3_day.begin() + static_cast<std::ptrdiff_t>((gun3_day.size() - 1) / 2),
                         gun3_day.end());
        const int median = gun3_day[(gun3_day.size() - 1) / 2];
        f.gun3_affordable_median_day = median > days ? 0 : median;
    }
    // With no sessions the averages keep their default of 0 rather than dividing by it.
    if (sessions > 0) {
        const auto per = [&](std::int64_t n) { return static_cast<double>(n) / static_cast<double>(sessions); };
        f.interstitials_per_session = per(ads[0]);
        f.videos_per_session = per(ads[1]);
        f.rewarded_videos_per_session = per(ads[2]);
        f.rewarded_per_session = per(ads[3]);
        f.ads_per_session = per(ads[0] + ads[1] + ads[2] + ads[3]);
    }
    return f;
}

std::string report_html(const std::vector<DayRow>& rows, const ReportInputs& inputs, const char* chart_js) {
    const Tallies t = tally(rows, inputs.days);
    const Findings f = findings_of(rows, inputs.days, inputs.gun3_price);
    const std::string days = strings(day_labels(inputs.days));
    std::vector<std::string> level_names;
    for (int l = 1; l <= kMissionLevels; ++l) level_names.push_back(std::to_string(l));
    const std::string levels = strings(level_names);

    // Chart.js and draw() go in the head because the scripts written by chart() call them while
    // the page is still loading.
    std::string html =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Economy simulation</title>\n"
        "<style>body{font:15px/1.4 sans-serif;margin:24px auto;max-width:1100px;color:#222}"
        "section{margin:28px 0}.box{position:relative;height:340px}table{border-collapse:collapse}"
        "td,th{border:1px solid #ccc;padding:4px 10px;text-align:left}</style>\n<script>" +
        safe_script(chart_js) +
        "</script>\n<script>window.reportCharts=[];function draw(id,config){"
        "window.reportCharts.push(new Chart(document.getElementById(id),config));}</script>\n</head><body>\n";
    char line[512];
    std::snprintf(line, sizeof line,
                  "<h1>Economy simulation</h1>\n<p>%d players, %d days, seed %llu, model %s, the game's amounts "
                  "changed: %s.</p>\n",
                  inputs.players, inputs.days, static_cast<unsigned long long>(inputs.seed),
                  escape_html(inputs.model).c_str(), escape_html(inputs.what_if).c_str());
    html += line;
    html += "<table id=\"findings\"><tr><th>finding</th><th>value</th></tr>\n";
    const std::string stop_level = f.players_stopped == 0
                                       ? "no player stopped"
                                       : "level " + std::to_string(f.most_stop_level) + " (" +
                                             std::to_string(f.stopped_at_that_level) + " of the " +
                                             std::to_string(f.players_stopped) +
                                             " who stopped before winning every level; " +
                                             std::to_string(f.stopped_after_last_level) +
                                             " more stopped after winning them all)";
    // Here 0 is the mark for a median player who did not get there in time, not a day.
    const std::string gun3 = f.gun3_affordable_median_day == 0
                                 ? "not within " + std::to_string(inputs.days) + " days"
                                 : "day " + std::to_string(f.gun3_affordable_median_day);
    std::snprintf(line, sizeof line,
                  "<tr><td>the level where most players stop</td><td>%s</td></tr>\n"
                  "<tr><td>the day gun 3 is first affordable for the median player</td><td>%s</td></tr>\n"
                  "<tr><td>full-screen ads per session</td><td>%.2f (interstitial %.2f, video %.2f, rewarded video "
                  "%.2f, rewarded %.2f)</td></tr>\n</table>\n",
                  stop_level.c_str(), gun3.c_str(), f.ads_per_session, f.interstitials_per_session,
                  f.videos_per_session, f.rewarded_videos_per_session, f.rewarded_per_session);
    html += line;

    // Coins held, of the players who played that day.
    std::vector<double> q1, median, q3;
    // A day on which nobody played has an empty list, and shows as 0 on the three lines.
    for (const auto& coins : t.coins_by_day) {
        q1.push_back(quantile(coins, 0.25));
        median.push_back(quantile(coins, 0.5));
        q3.push_back(quantile(coins, 0.75));
    }
    html += chart("coins", "Coins held at the day's end (players who played that day)",
                  config("line", days,
                         dataset("upper quartile", array(q3), 0, ",borderDash:[6,4],pointRadius:0") + "," +
                             dataset("median", array(median), 3, ",borderWidth:3") + "," +
                             dataset("lower quartile", array(q1), 0, ",borderDash:[6,4],pointRadius:0"),
                         "day", "coins"));

    std::string funnel;
    // One curve per day over the levels, unlike the other line charts, which run over the days.
    for (int d = 0; d < inputs.days; ++d)
        funnel += (d ? "," : "") + dataset("day " + std::to_string(d + 1), array(t.reached[static_cast<std::size_t>(d)]), d);
    html += chart("funnel", "Level funnel: players with each level unlocked, by day",
                  config("line", levels, funnel, "level", "players"));

    std::string bought;
    for (int g = 2; g <= kGuns; ++g)
        bought += (g > 2 ? "," : "") + dataset("gun " + std::to_string(g), array(t.gun_bought[static_cast<std::size_t>(g - 2)]), g - 2);
    html += chart("guns", "Day of the purchase of each gun with coins (players)",
                  config("bar", days, bought, "day", "players who bought it"));

    // In the rows that SimulatedPlayer makes, a mission death is also counted as a loss. The
    // deaths bar is therefore part of the lost bar, and the three do not add up to the plays.
    html += chart("levels", "Wins, losses and deaths by level (all days)",
                  config("bar", levels,
                         dataset("won", array(t.won), 2) + "," + dataset("lost", array(t.lost), 1) + "," +
                             dataset("deaths", array(t.deaths), 3),
                         "level", "plays"));

    std::string ads;
    // The day's ads are divided by the day's sessions of all players: 30 ads in 20 sessions give
    // 1.5. The bars are stacked, so their full height is the average over the four kinds together.
    for (int k = 0; k < kAdKinds; ++k) {
        std::vector<double> per;
        for (int d = 0; d < inputs.days; ++d) {
            const auto s = t.sessions[static_cast<std::size_t>(d)];
            per.push_back(s ? static_cast<double>(t.ads[static_cast<std::size_t>(k)][static_cast<std::size_t>(d)]) /
                                  static_cast<double>(s)
                            : 0.0);
        }
        ads += (k ? "," : "") + dataset(kAdNames[k], array(per), k + 4);
    }
    html += chart("ads", "Full-screen ads per session, by kind", config("bar", days, ads, "day", "ads per session", ",stacked:true"));

    html += chart("playing", "Players still playing at the day's end",
                  config("line", days, dataset("still playing", array(t.playing), 0, ",fill:true"), "day", "players"));
    html += "</body></html>\n";
    return html;
}

}  // namespace commando::sim
