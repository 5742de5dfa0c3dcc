#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "driver/run/session.h"
#include "platform/engine/math.h"

namespace commando::driver {

// The automation face of a game that plays in real time (a page opened
// with ?automation=1): one driver line answered exactly as `drive` answers
// it, except that the words that step time or relaunch the game (frames,
// wait, await, restart-app, crash-app) are refused, since the player's
// clock runs the frames.
std::string automation_answer(Session& session, std::string_view line);

// Where the object a path names is on the canvas now, in canvas units, so
// that a test can put a finger on it; or the error line why not.
struct AutomationRect {
    std::optional<engine::Rect> rect;
    std::string error;
};
AutomationRect automation_rect(Session& session, std::string_view path);

}  // namespace commando::driver
