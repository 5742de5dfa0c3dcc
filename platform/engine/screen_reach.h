#pragma once

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/world.h"

namespace engine {

// How far past each side of the 1280x720 canvas the screen shows, in canvas
// units: on a screen wider than 16:9, the width beside the picture, less the
// display's safe-area insets. The window sets it as it draws; none is 0.
class ScreenReach : public Service {
public:
    double left = 0, right = 0;
};

// Where a UI object is drawn, takes presses and is reported: its rectangle
// moved into the reach beside the screen's edge it sits by. The outermost
// object of its tree narrower than the canvas decides for everything in it
// (a card and its buttons move together): by the left third it moves left,
// by the right third right, else it stays. An object as wide as the canvas
// (a bar, a screen) is stretched over the whole reach.
Rect placed_rect(const World& world, const GameObject& object, const Rect& rect);

// Its own RectTransform's rectangle placed so; an empty rectangle without one.
Rect placed_rect(const World& world, const GameObject& object);

}  // namespace engine
