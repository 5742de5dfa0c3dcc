#include "app/window_loop.h"

#include <algorithm>

#include "platform/client/input_router.h"

namespace commando::driver {

namespace {

// Saves now; a refused save is shown in the window until one succeeds.
void save(engine::World& world, client::GameWindow& window) {
    if (world.store().flush()) window.set_save_error({});
    else window.set_save_error(world.store().flush_error());
}

}  // namespace

WindowLoop::WindowLoop(Session& session, client::GameWindow& window)
    : session_(session), window_(window), step_(1.0 / session.fps()),
      flushes_seen_(session.world().store().flush_count()), last_(window.backend().now_seconds()) {
    window_.backend().set_background_handler([this] { background(); });
}

WindowLoop::~WindowLoop() { window_.backend().set_background_handler({}); }

void WindowLoop::background() {
    engine::World& world = session_.world();
    window_.let_go(world);
    // As a phone app sent to the background: paused, and saved.
    if (client::GameWindow::playing(world)) client::InputRouter::press_pause(world);
    save(world, window_);
}

bool WindowLoop::turn(bool stop_signal) {
    engine::World& world = session_.world();
    const client::GameWindow::Events events = window_.poll(world);
    if (events.quit || stop_signal) return false;
    if (events.focus_lost) background();
    // The game frames that the real time since the last turn calls for. A
    // slow draw makes the game catch up rather than slow down, up to a
    // quarter second at once (beyond that the game waits, as after a stall).
    const double now = window_.backend().now_seconds();
    owed_ += std::clamp(now - last_, 0.0, 0.25);
    last_ = now;
    while (owed_ >= step_) {
        owed_ -= step_;
        window_.before_step(world, step_);
        world.step(step_);
        window_.after_step(world);
        if (world.quit_requested()) return false;
    }
    // The game's own saves: a refused one is shown.
    if (world.store().flush_count() != flushes_seen_ || !world.store().flush_error().empty()) {
        flushes_seen_ = world.store().flush_count();
        window_.set_save_error(world.store().flush_error());
    }
    window_.draw(world);
    return true;
}

}  // namespace commando::driver
