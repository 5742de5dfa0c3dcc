#pragma once

#include <SDL2/SDL_events.h>

#include <optional>

#include "platform/client/input_event.h"

namespace client {

// One SDL event as the game's input event, or nothing when the game has
// no use for it. Touch positions come out in the points of a window of
// that size (SDL reports them from 0 to 1).
std::optional<InputEvent> from_sdl(const SDL_Event& event, int window_w, int window_h);

}  // namespace client
