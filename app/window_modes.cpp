#include "app/window_modes.h"

#include <algorithm>
#include <memory>

#include "app/driver_modes.h"
#include "app/stop_signals.h"
#include "platform/client/input_router.h"
#include "scenes/launch.h"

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

int play_in_window(const SessionConfig& config, const client::WindowOptions& options, std::ostream& err) {
    client::GameWindow window;
    std::string why;
    if (!window.open(options, &why)) {
        err << "commando: " << why << " (commando --text plays in the terminal)\n";
        return 2;
    }
    Session session(config);
    const StopSignals signals;
    WindowLoop loop(session, window);
    while (loop.turn(signals.raised())) {
    }
    session.exit();
    const std::string last_error = session.world().store().flush_error();
    if (!last_error.empty()) {
        err << "commando: the game could not be saved: " << last_error << "\n";
        return 1;
    }
    return 0;
}

int screenshot_mode(const SessionConfig& config, const std::optional<std::string>& after, const std::string& png,
                    std::ostream& out, std::ostream& err) {
    client::GameWindow window;
    client::WindowOptions options;
    options.visible = false;
    std::string why;
    if (!window.open(options, &why)) {
        err << "commando: " << why << "\n";
        return 2;
    }
    Session session(config);
    if (after) {
        const int status = run_file_in(session, *after, out);
        if (status != 0) return status;
    }
    if (!window.screenshot(session.world(), png, &why)) {
        err << "commando: " << why << "\n";
        return 2;
    }
    return 0;
}

void attach_window(SessionConfig& config, bool visible) {
    // Opened at the first use: a scenario that never asks for a picture
    // needs no display.
    struct Lazy {
        client::WindowOptions options;
        std::unique_ptr<client::GameWindow> window;
        std::string error;
        client::GameWindow* get() {
            if (!window && error.empty()) {
                window = std::make_unique<client::GameWindow>();
                if (!window->open(options, &error)) window.reset();
            }
            return window.get();
        }
    };
    auto lazy = std::make_shared<Lazy>();
    lazy->options.visible = visible;
    if (visible)
        config.after_frame = [lazy](engine::World& world) {
            if (client::GameWindow* w = lazy->get()) {
                w->pump();
                w->draw(world);
            }
        };
    config.screenshot = [lazy](engine::World& world, const std::string& png) -> std::string {
        client::GameWindow* w = lazy->get();
        if (!w) return lazy->error;
        std::string why;
        return w->screenshot(world, png, &why) ? std::string() : why;
    };
}

}  // namespace commando::driver
