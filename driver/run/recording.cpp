/*
 * Turns a live session into a scenario script that can be run again. The constructor writes the
 * stored preferences and the launch settings, then registers the recording with the world's input,
 * whose callbacks append one line per event. Each callback first calls catch_up, which writes the
 * frames passed since the last event, so events keep their distance in time. Text is built up in
 * memory; text() adds what is still pending and the expected end state, and write_recording puts a
 * finished text on disk.
 */
#include "driver/run/recording.h"

#include <variant>

#include "driver/lang/numbers.h"
#include "driver/lang/words.h"
#include "driver/vocab/look.h"
#include "platform/combat/actions.h"
#include "platform/combat/combat_kit.h"
#include "platform/engine/safe_file.h"
#include "platform/services/daily_rewards.h"

namespace commando::driver {

namespace {

// A name as a word of the line: bare where it reads as one, else quoted.
std::string word_of(std::string_view name) {
    // An empty name has to be quoted, since bare it would leave no word on the line at all.
    const bool bare = !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789_-") == std::string_view::npos;
    return bare ? std::string(name) : quote_word(name);
}

// An int goes bare and a string always quoted, so the string "5" does not come back as the number
// 5.
std::string pref_text(const engine::PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    return quote_word(std::get<std::string>(value));
}

// What the game holds now, as the lines that expect it.
std::string expectations(engine::World& world) {
    std::string out = "# The state the session ended in.\n";
    out += "expect scene " + word_of(world.active_scene()) + "\n";
    for (const auto& [key, value] : world.store().values())
        out += "expect pref " + word_of(key) + " " + pref_text(value) + "\n";
    const combat::CombatKit* kit = world.service<combat::CombatKit>();
    const combat::FirstPersonPlayer* player = kit ? kit->player(world) : nullptr;
    // Without a combat kit or a player there is nothing more to expect than the scene and the
    // preferences.
    if (!player) return out;
    const combat::Weapon& gun = player->current_weapon();
    int alive = 0;
    for (const combat::Enemy* e : world.find_components<combat::Enemy>())
        alive += !e->dead() && e->game_object().active_in_hierarchy();
    out += "expect kit hp " + format_number(player->hit_points()) + "\n";
    out += "expect kit weapon " + std::to_string(player->current_weapon_slot()) + "\n";
    out += "expect kit ammo " + std::to_string(gun.magazine) + " " + std::to_string(gun.reserve) + "\n";
    out += "expect kit alive " + std::to_string(alive) + "\n";
    return out;
}

std::string_view answer_words(engine::InputRecorder::Answer answer) {
    using Answer = engine::InputRecorder::Answer;
    switch (answer) {
        case Answer::CloseAd: return "sdk close-ad";
        case Answer::SkipVideo: return "sdk video result Skipped";
        case Answer::ConfirmPurchase: return "sdk store purchased";
        case Answer::CancelPurchase: return "sdk store purchase-failed UserCancelled";
    }
    return {};
}

}  // namespace

// The preferences come before the launch line, so the replayed launch starts with them already
// stored. Frames are counted from the world's present frame, not from zero, because the session
// may have run before recording began.
Recording::Recording(GameSession& session) : session_(session), frame_(session.world().frame_count()) {
    engine::World& world = session_.world();
    const LaunchOptions& launch = session_.options();
    text_ = "# A recorded session: `commando run` on this file plays it again.\n";
    for (const auto& [key, value] : world.store().values())
        line("set pref " + word_of(key) + " " + pref_text(value));
    std::string options = "launch seed " + std::to_string(launch.seed) + " platform " +
                          word_of(launch.platform_name) + " ads " + (launch.ads_auto ? "auto" : "manual") +
                          " store " + (launch.store_auto ? "auto" : "manual") + " combat " +
                          (launch.combat_start == combat::CombatStart::AtOnce ? "live" : "scripted");
    // The day is pinned only when the world has a rewards calendar to read it from.
    if (const auto* calendar = world.service<services::DailyRewardsService>())
        options += " day " + std::to_string(calendar->today());
    line(options);
    // The replay's launch runs no frame either; frames are counted from here.
    world.input().set_recorder(this);
}

// The input holds a plain pointer to this recording, so it is cleared here; the session must
// therefore outlive the recording.
Recording::~Recording() { session_.world().input().set_recorder(nullptr); }

void Recording::line(std::string text) {
    text_ += text;
    text_ += '\n';
}

// An axis that was not reported counts as 0: with only x at 0.5 the line is `kit look 0.5 0`.
// Neither axis reported gives an empty string and no line.
std::string Recording::look_line() const {
    if (!look_x_ && !look_y_) return {};
    return "kit look " + format_number(look_x_.value_or(0)) + " " + format_number(look_y_.value_or(0)) + "\n";
}

// Writes the pending look, then the frames that passed after it: with frame_ at 100 and the world
// at 115 it adds `frames 15`. Within one frame it does nothing, so several events share that frame
// and the look stays pending.
void Recording::catch_up() {
    const std::uint64_t now = session_.world().frame_count();
    if (now == frame_) return;
    text_ += look_line();
    look_x_.reset();
    look_y_.reset();
    line("frames " + std::to_string(now - frame_));
    frame_ = now;
}

void Recording::key(std::string_view name, bool down) {
    catch_up();
    line(std::string(down ? "key down " : "key up ") + word_of(name));
}

// Catching up comes first, so the old look is written with its own frames before the new value
// replaces it. Within one frame the last value of an axis wins. Other axes are not recorded.
void Recording::axis(std::string_view name, double value) {
    catch_up();
    if (name == combat::actions::kLookX) look_x_ = value;
    else if (name == combat::actions::kLookY) look_y_ = value;
}

// An object that no path reaches leaves a comment line, which keeps the script parseable but
// replays no click.
void Recording::click(const engine::GameObject& object) {
    catch_up();
    const std::string path = path_to(session_.world(), object);
    line(path.empty() ? "# a click on " + quote_word(object.name()) + ", which no path reaches" : "click " + path);
}

void Recording::slider(const engine::GameObject& object, double value) {
    catch_up();
    const std::string path = path_to(session_.world(), object);
    line(path.empty() ? "# a slider " + quote_word(object.name()) + " moved, which no path reaches"
                      : "set slider " + path + " " + format_number(value));
}

void Recording::answer(Answer answer) {
    catch_up();
    line(std::string(answer_words(answer)));
}

void Recording::drop_last_line() {
    // Cuts the last line off text_ and returns it with its newline. The search starts before the
    // final newline, which would otherwise be found as the line's start.
    const auto cut_last = [this] {
        const std::size_t end = text_.size() < 2 ? std::string::npos : text_.find_last_of('\n', text_.size() - 2);
        const std::string last = text_.substr(end == std::string::npos ? 0 : end + 1);
        text_.resize(end == std::string::npos ? 0 : end + 1);
        return last;
    };
    cut_last();
    // The frames before it join those after it in one line.
    const std::size_t start = text_.size() < 2 ? std::string::npos : text_.find_last_of('\n', text_.size() - 2);
    const std::string before = text_.substr(start == std::string::npos ? 0 : start + 1);
    // Taking the frame count back lets the next catch_up write one joined line. After `frames 10`
    // and a dropped click at frame 110, frame_ returns to 100, and an event at 130 writes `frames
    // 30`.
    if (before.starts_with("frames ")) frame_ -= std::stoull(cut_last().substr(7));
}

std::string recording_path_problem(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    // With an error code is_directory does not throw; a folder that cannot be examined is reported
    // as missing.
    std::error_code ec;
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    if (!fs::is_directory(folder, ec)) return "cannot record to " + path.string() + ": no folder " + folder.string();
    if (const std::string refused = engine::refused_write_target(path); !refused.empty())
        return "cannot record to " + refused;
    return {};
}

// Returns an empty string on success, else the reason. The path is checked again here because the
// folder may have changed since an earlier check.
std::string write_recording(const std::filesystem::path& path, const std::string& text) {
    if (std::string problem = recording_path_problem(path); !problem.empty()) return problem;
    if (const std::string why = engine::replace_file(path, text); !why.empty()) return "cannot write " + why;
    return {};
}

// Works on a copy and leaves frame_ and the pending look alone, so it can be called while
// recording goes on.
std::string Recording::text() const {
    std::string out = text_;
    const std::uint64_t now = session_.world().frame_count();
    out += look_line();
    if (now != frame_) out += "frames " + std::to_string(now - frame_) + "\n";
    return out + expectations(session_.world());
}

}  // namespace commando::driver
