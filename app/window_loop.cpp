#include "app/window_loop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <thread>
#include <utility>

#include "app/map_modes.h"
#include "platform/client/input_router.h"
#include "platform/client/pictures_folder.h"
#include "platform/services/player_settings.h"

namespace commando {

namespace {

// Hands the changes to the writer without waiting; the loop shows a
// refused save in the window once the writer answers, until one succeeds.
void save(engine::World& world) { world.store().save(); }

// How long the window shows where a screenshot went.
constexpr double kNoticeSeconds = 4;

void sleep_for_seconds(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace

WindowLoop::WindowLoop(GameSession& session, client::GameWindow& window, double step_seconds)
    : session_(session), window_(window), step_(step_seconds),
      flushes_seen_(session.world().store().flush_count()), last_(window.backend().now_seconds()),
      last_draw_(last_) {
    window_.backend().set_background_handler([this] { background(); });
}

WindowLoop::~WindowLoop() {
    window_.backend().set_background_handler({});
    if (auto* s = session_.world().service<services::PlayerSettingsService>()) s->set_recording = {};
}

void WindowLoop::record_to(std::function<void(const std::string&)> sink) { record_sink_ = std::move(sink); }

void WindowLoop::end_recording() {
    if (!recording_) return;
    const std::string text = recording_->text();
    recording_.reset();
    if (record_sink_) record_sink_(text);
}

void WindowLoop::take_record_step() {
    if (!record_sink_) return;
    const RecordStep step = std::exchange(record_step_, RecordStep::None);
    if (step == RecordStep::Stop) end_recording();
    if (step == RecordStep::Start && !recording_) {
        window_.let_go(session_.world());
        session_.restart();
        flushes_seen_ = session_.world().store().flush_count();
        recording_ = std::make_unique<driver::Recording>(session_);
    }
    // Each launch's settings hear of the button; a shared service keeps it.
    if (auto* s = session_.world().service<services::PlayerSettingsService>(); s && !s->set_recording) {
        s->recording = static_cast<bool>(recording_);
        s->set_recording = [this](bool on) {
            record_step_ = on ? RecordStep::Start : RecordStep::Stop;
            if (!on && recording_) recording_->drop_last_line();  // the click that stops it
        };
    }
}

void WindowLoop::background() {
    engine::World& world = session_.world();
    window_.let_go(world);
    // As a phone app sent to the background: paused, and saved.
    if (client::GameWindow::playing(world)) client::InputRouter::press_pause(world);
    save(world);
}

bool WindowLoop::handle_events(double until) {
    engine::World& world = session_.world();
    const client::GameWindow::Events events = window_.poll(world, until);
    if (events.quit) return false;
    if (events.reload_map) driver::reload_maps(world, std::cerr);
    if (events.screenshot) save_screenshot(world);
    if (events.focus_lost) background();
    return true;
}

bool WindowLoop::turn(bool stop_signal) {
    if (stop_signal) return false;
    take_record_step();
    engine::World& world = session_.world();
    // The game frames that the real time since the last turn calls for. A
    // slow draw makes the game catch up rather than slow down, up to a
    // quarter second at once (beyond that the game waits, as after a stall).
    const double now = window_.backend().now_seconds();
    owed_ += std::clamp(now - last_, 0.0, 0.25);
    last_ = now;
    // Those frames stand for the time just gone, the last of them ending
    // about now: each event is handled before the first frame whose stretch
    // ends after it happened. A press that came late in a slow frame is not
    // held through the frames before it, nor a quick tap across two turns
    // held for a whole turn's frames.
    double frame_end = now - owed_;
    while (owed_ >= step_) {
        owed_ -= step_;
        frame_end += step_;
        if (!handle_events(frame_end)) return false;
        window_.before_step(world, step_);
        session_.step(step_);
        window_.after_step(world);
        if (world.quit_requested()) return false;
    }
    // The rest came in the time since: for the next frames. (A stamp a
    // shade past now is the clocks' jitter, not an event to come.)
    if (!handle_events(std::numeric_limits<double>::infinity())) return false;
    // The game's own saves, as the writer answers them: a refused one is shown.
    world.store().poll();
    if (world.store().flush_count() != flushes_seen_ || window_.save_error() != world.store().flush_error()) {
        flushes_seen_ = world.store().flush_count();
        window_.set_save_error(world.store().flush_error());
    }
    cap_frame_rate(world);
    window_.draw(world, owed_ / step_);
    // Without vsync the swap returns at once: wait for the display's next
    // frame instead of spinning.
    sleep_for_seconds(now + window_.frame_interval() - window_.backend().now_seconds());
    return true;
}

void WindowLoop::save_screenshot(engine::World& world) {
    const std::optional<std::filesystem::path> folder = client::screenshot_folder(&std::getenv);
    std::string said;
    std::error_code ec;
    if (!folder) {
        said = "no screenshot: no pictures folder (neither XDG_PICTURES_DIR nor HOME is set)";
    } else if (std::filesystem::create_directories(*folder, ec); ec) {
        said = "no screenshot: cannot make " + folder->string() + ": " + ec.message();
    } else {
        const std::filesystem::path file = client::screenshot_file(*folder, std::time(nullptr));
        std::string why;
        said = window_.screenshot(world, file.string(), &why) ? "Screenshot saved to " + file.string()
                                                               : "no screenshot: " + why;
    }
    std::cerr << "commando: " << said << "\n";
    window_.show_notice(said, kNoticeSeconds);
}

void WindowLoop::cap_frame_rate(const engine::World& world) {
    const auto* settings = world.service<services::PlayerSettingsService>();
    const int cap = settings ? settings->settings.frame_rate_cap : 0;
    if (cap > 0) sleep_for_seconds(last_draw_ + 1.0 / cap - window_.backend().now_seconds());
    last_draw_ = window_.backend().now_seconds();
}

}  // namespace commando
