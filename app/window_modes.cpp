/*
 * Runs the game in a window in three ways: as the interactive game, as one offscreen picture, and
 * as callbacks hung on a scenario's config. The first two open the window before they build a
 * session, so a window that cannot open ends them with 2 before any launch. The interactive path
 * then turns a WindowLoop until it returns false, and ends the session before it checks for a save
 * error.
 */
#include "app/window_modes.h"

#include <memory>
#include <optional>
#include <utility>

#include "app/stop_signals.h"
#include "driver/run/modes.h"
#include "driver/run/recording.h"
#include "scenes/launch.h"

namespace commando::driver {

int play_in_window(const SessionConfig& config, const client::WindowOptions& options, std::ostream& err) {
    if (config.record)
        if (const std::string problem = recording_path_problem(*config.record); !problem.empty()) {
            err << "commando: " << problem << "\n";
            return 2;
        }
    client::GameWindow window;
    std::string why;
    if (!window.open(options, &why)) {
        err << "commando: " << why << " (commando --text plays in the terminal)\n";
        return 2;
    }
    // The game alone, with no harness round it: the window's loop steps it.
    Device device;
    device.prefs_path = config.prefs_path;
    GameSession session(std::move(device), config.launch, config.launcher);
    std::optional<Recording> recording;
    if (config.record) recording.emplace(session);
    const StopSignals signals;
    // Declared after the session and the window because the loop's destructor still uses both. An
    // fps of 50 gives a step of 0.02 s.
    WindowLoop loop(session, window, 1.0 / config.fps);
    while (loop.turn(signals.raised())) {
    }
    std::string recorded;
    if (recording) {
        // Taken before reset() destroys the recording and before exit(), so nothing that exit()
        // does is in the text.
        recorded = recording->text();
        recording.reset();
    }
    session.exit();
    if (config.record) {
        if (const std::string problem = write_recording(*config.record, recorded); !problem.empty()) {
            err << "commando: " << problem << "\n";
            return 1;
        }
        err << "commando: the session is recorded in " << config.record->string() << "\n";
    }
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
        // A nonzero status is passed on unchanged and no picture is written.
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
            // Tries only while there is neither a window nor an error. A failed open leaves its
            // reason in `error`, so later calls return null without trying again.
            if (!window && error.empty()) {
                window = std::make_unique<client::GameWindow>();
                if (!window->open(options, &error)) window.reset();
            }
            return window.get();
        }
    };
    // Shared because both callbacks below outlive this call and must use the same window; it
    // closes when the last copy of them is gone.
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
        // An empty string means the picture was written; otherwise the reason is returned.
        return w->screenshot(world, png, &why) ? std::string() : why;
    };
}

}  // namespace commando::driver
