#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/window_loop.h"
#include "driver/run/session.h"
#include "platform/client/game_window.h"

namespace commando::driver {


// `commando`: the game in its window, game time at the fixed frame step of
// the session's fps whatever the display's rate. Focus loss pauses through
// the scene's pause button and saves; closing the window, the exit dialog,
// SIGINT and SIGTERM save and end. Returns 0, or 2 with one line on `err`
// when there is no window to be had, 1 when the last save failed.
int play_in_window(const SessionConfig& config, const client::WindowOptions& options, std::ostream& err);

// `commando --screenshot FILE.png [--after SCRIPT.scn]`: a launch, the
// scenario run as `run` runs it, one frame drawn offscreen and written.
// Returns 0, the scenario's own status when it did not pass, or 2 when no
// picture could be made.
int screenshot_mode(const SessionConfig& config, const std::optional<std::string>& after, const std::string& png,
                    std::ostream& out, std::ostream& err);

// run and drive: the `screenshot` command, drawn offscreen (or, with
// `visible`, in a window that shows every frame the scenario runs).
void attach_window(SessionConfig& config, bool visible);

}  // namespace commando::driver
