#pragma once

#include "platform/engine/widgets.h"
#include "platform/engine/world.h"

namespace engine {

// What a front end (the window) asks of the game but must not decide
// itself: whether a level is being played, so that the pointer looks and
// the keys steer, and which button pauses it. The game answers by adding
// one as a World service; a World without one plays no level.
class PlayState : public Service {
public:
    virtual bool level_in_play(World& world) const = 0;
    // The button that pauses the level now; null when none is shown.
    virtual Button* pause_button(World& world) const = 0;
};

// The World's PlayState asked; false and null without one.
bool level_in_play(World& world);
Button* pause_button(World& world);

}  // namespace engine
