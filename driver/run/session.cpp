/*
 * Wraps the game's session so that counts carry on from one launch to the next. Each launch keeps
 * its own log, sounds, URLs and flushes; as it ends they are folded into the past_ members, and a
 * total is the past plus the current launch. mark notes those totals, and the since_mark queries
 * subtract them. The log goes another way: its lines are dropped at the mark and only their error
 * count is kept.
 */
#include "driver/run/session.h"

#include <algorithm>
#include <cmath>

#include "driver/lang/error.h"
#include "driver/vocab/extensions.h"
#include "platform/services/sound.h"

namespace commando::driver {

namespace {

Device device_of(const SessionConfig& config) {
    Device device;
    device.prefs_path = config.prefs_path;
    return device;
}

}  // namespace

// config_ is declared before game_ and so is built first, which lets game_ be made from it here.
// log_ is set only in launched, so the log queries need the watcher to have been told of a launch.
Session::Session(SessionConfig config)
    : config_(std::move(config)), game_(device_of(config_), config_.launch, config_.launcher) {
    game_.watch(this);
}

Session::~Session() {
    // The log is heard no more before the launch goes with the game's session.
    game_.watch(nullptr);
    log_.reset();
}

// The sink is made before the extensions are told, so their hook can already ask this session for
// its log.
void Session::launched(engine::World& world) {
    log_ = std::make_unique<engine::MemoryLogSink>(world.log());
    if (config_.extensions) config_.extensions->launched(*this);
}

// The extensions hear of the end first, while the log and the counts are still those of the
// running launch. The sink goes last because its lines are copied out above. Sounds add up by
// name: 3 plays in the past and 2 in this launch leave 5.
void Session::ending(engine::World& world) {
    if (config_.extensions) config_.extensions->launch_ending(*this);
    past_log_.insert(past_log_.end(), log_->lines().begin(), log_->lines().end());
    if (const auto* sound = world.service<services::SoundService>())
        for (const auto& [name, count] : sound->all_plays()) past_sounds_[name] += count;
    past_urls_.insert(past_urls_.end(), world.opened_urls().begin(), world.opened_urls().end());
    past_flushes_ += world.store().flush_count();
    log_.reset();
}

// The budget is checked by subtraction, since frames_run_ + count could wrap around. With a budget
// of 100 and 90 run, 10 more pass and 11 throw before any frame runs. The min keeps the difference
// from going below zero. Frames taken through step directly are not counted.
void Session::run_frames(std::uint64_t count) {
    if (const auto& budget = config_.frame_budget; budget && count > *budget - std::min(frames_run_, *budget))
        throw DriverError("the run may take " + std::to_string(*budget) + " frames in all; " +
                          std::to_string(frames_run_) + " have run and " + std::to_string(count) + " more were asked for");
    const double dt = 1.0 / config_.fps;
    for (std::uint64_t i = 0; i < count; ++i, ++frames_run_) {
        step(dt);
        if (config_.after_frame) config_.after_frame(world());
    }
}

std::uint64_t Session::frames_for_seconds(double seconds) const {
    // Beyond a trillion frames (over 500 years at 60 fps) a wait is a typo, not a plan.
    constexpr double kMostFrames = 1e12;
    const double frames = std::round(seconds * config_.fps);
    // At 60 fps, 0.5 s gives 30 frames and 0.001 s rounds to 0, which becomes 1. Written as a
    // negation so that NaN also ends here; the min below keeps the cast within the range of the
    // integer.
    if (!(frames >= 1)) return 1;
    return static_cast<std::uint64_t>(std::min(frames, kMostFrames));
}

// ---- counting window ----------------------------------------------------------------

namespace {

std::uint64_t errors_in(const std::vector<engine::LogLine>& lines) {
    return static_cast<std::uint64_t>(std::count_if(
        lines.begin(), lines.end(), [](const engine::LogLine& l) { return l.level == engine::LogLevel::Error; }));
}

}  // namespace

// The errors must be summed before the lines holding them are cleared: with 2 errors so far, both
// logs empty out and log_errors still answers 2. Sounds, URLs and flushes are not cleared; their
// totals are noted as the base to subtract.
void Session::mark() {
    errors_before_mark_ = log_errors();
    past_log_.clear();
    log_->clear();
    sounds_mark_ = sound_totals();
    urls_mark_ = past_urls_.size() + world().opened_urls().size();
    flushes_mark_ = past_flushes_ + world().store().flush_count();
    audio_mark_.clear();
    for (engine::AudioSource* source : world().find_components<engine::AudioSource>())
        audio_mark_.emplace_back(engine::Ref<engine::AudioSource>(source), source->play_count());
    if (config_.extensions) config_.extensions->marked(*this);
}

std::vector<engine::LogLine> Session::log_since_mark() const {
    std::vector<engine::LogLine> lines = past_log_;
    lines.insert(lines.end(), log_->lines().begin(), log_->lines().end());
    return lines;
}

// The three parts do not overlap: mark moves errors into the first as it clears the lines, and
// ending moves lines from the current log to the past one.
std::uint64_t Session::log_errors() const { return errors_before_mark_ + errors_in(past_log_) + errors_in(log_->lines()); }

std::map<std::string, int, std::less<>> Session::sound_totals() const {
    std::map<std::string, int, std::less<>> totals = past_sounds_;
    if (const auto* sound = game_.world().service<services::SoundService>())
        for (const auto& [name, count] : sound->all_plays()) totals[name] += count;
    return totals;
}

// A name absent from either map counts as zero, so a sound first played after the mark gives its
// full count.
int Session::sound_plays_since_mark(std::string_view name) const {
    const auto totals = sound_totals();
    const auto now = totals.find(name);
    const auto then = sounds_mark_.find(name);
    return (now == totals.end() ? 0 : now->second) - (then == sounds_mark_.end() ? 0 : then->second);
}

int Session::audio_plays_since_mark(const engine::AudioSource& source) const {
    // A source made after the mark started from zero. The Ref tells a source
    // apart from a later one at the same address.
    for (const auto& [ref, count] : audio_mark_)
        if (ref.get() == &source) return source.play_count() - count;
    return source.play_count();
}

std::vector<std::string> Session::urls_since_mark() const {
    std::vector<std::string> urls = past_urls_;
    urls.insert(urls.end(), game_.world().opened_urls().begin(), game_.world().opened_urls().end());
    // The first urls_mark_ entries were opened before the mark: with 3 then and 5 now, the last 2
    // remain. The order holds because ended launches come before the current one in both counts.
    urls.erase(urls.begin(), urls.begin() + static_cast<std::ptrdiff_t>(std::min(urls_mark_, urls.size())));
    return urls;
}

std::uint64_t Session::flushes_since_mark() const { return past_flushes_ + game_.world().store().flush_count() - flushes_mark_; }

}  // namespace commando::driver
