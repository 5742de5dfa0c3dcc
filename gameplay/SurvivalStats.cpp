/*
 * Keeps the wave, kill and time figures of one survival run and shows them on the HUD.
 * LevelHandler reports waves, kills and the player's death, while update adds the time. The end of
 * the run freezes the figures, merges them into the stored records and fills the two summary
 * texts.
 */
#include "gameplay/SurvivalStats.h"

#include <algorithm>
#include <cmath>

#include "gameplay/UI_Custom.h"
#include "progress/keys.h"

namespace commando {

namespace {

std::string stats_line(int wave, int kills, double seconds) {
    return "Wave " + std::to_string(wave) + "   Kills " + std::to_string(kills) + "   Time " +
           SurvivalStats::clock_text(seconds);
}

}  // namespace

std::string SurvivalStats::clock_text(double seconds) {
    // NaN, infinity and negative times read as zero, because converting a non-finite double to an
    // integer is undefined. Fractions are dropped: 65.9 gives "1:05" and 3725 gives "1:02:05".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long h = whole / 3600, m = whole / 60 % 60, s = whole % 60;
    char out[40];
    if (h > 0) std::snprintf(out, sizeof out, "%lld:%02lld:%02lld", h, m, s);
    else std::snprintf(out, sizeof out, "%lld:%02lld", m, s);
    return out;
}

void SurvivalStats::awake() { instance = this; }

void SurvivalStats::update() {
    if (ended) return;
    const UI_Custom* ui = UI_Custom::_instance.get();
    // Time counts only while the UI says the level is in play, and without a UI it stands still.
    if (ui && ui->level_in_play()) seconds += world().delta_time();
    show_hud();
}

void SurvivalStats::show_hud() {
    if (engine::Text* t = hudText.get())
        t->text = "Wave " + std::to_string(wave) + "   Kills " + std::to_string(kills) + "   " + clock_text(seconds);
}

void SurvivalStats::wave_started() {
    if (!ended) ++wave;
}

void SurvivalStats::enemy_killed() {
    if (!ended) ++kills;
}

void SurvivalStats::run_ended() {
    if (ended) return;
    ended = true;
    // Later updates return early, so this is the last HUD refresh and picks up kills counted since
    // the previous frame.
    show_hud();
    engine::PrefsStore& store = world().store();
    // Capped at the largest 32-bit int, so the conversion cannot overflow.
    const int whole_seconds = static_cast<int>(std::min(seconds, 2147483647.0));
    // Each record is kept separately, so the best line can combine several runs. With 4 stored, a
    // 6 is written and returned; with 9 stored, nothing is written and 9 is returned.
    const auto best = [&](std::string_view key, int value) {
        const int kept = std::max(store.get_int(key), value);
        if (kept != store.get_int(key)) store.set_int(key, kept);
        return kept;
    };
    const int best_wave = best(keys::SurvivalBestWave, wave);
    const int best_kills = best(keys::SurvivalBestKills, kills);
    const int best_seconds = best(keys::SurvivalBestSeconds, whole_seconds);
    store.save();
    if (engine::Text* t = runText.get()) t->text = stats_line(wave, kills, seconds);
    if (engine::Text* t = bestText.get()) t->text = stats_line(best_wave, best_kills, best_seconds);
}

const engine::ClassInfo& SurvivalStats::reflect() {
    using S = SurvivalStats;
    static const engine::ClassInfo info = engine::ClassBuilder<S>("SurvivalStats")
                                              .instance("instance", &S::instance)
                                              .field("hudText", &S::hudText)
                                              .field("runText", &S::runText)
                                              .field("bestText", &S::bestText)
                                              .field("wave", &S::wave)
                                              .field("kills", &S::kills)
                                              .build();
    return info;
}

ENGINE_REGISTER_CLASS(SurvivalStats)

}  // namespace commando
