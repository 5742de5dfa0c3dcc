#pragma once

namespace client {

// Where the 1280x720 canvas sits in a framebuffer of any size: as large as
// fits, centred, with bars on the sides or above and below (letterboxed).
struct Viewport {
    int x = 0, y = 0, w = 0, h = 0;  // framebuffer pixels, origin at the top left
    double scale() const;             // framebuffer pixels per canvas unit

    // A framebuffer point on the canvas (it may fall outside it, in the bars).
    double canvas_x(double px) const;
    double canvas_y(double py) const;
};

Viewport letterbox(int framebuffer_width, int framebuffer_height);

// How far, in canvas units, the canvas may reach past each side of the
// picture: the bar beside it (a screen wider than 16:9), less the display's
// safe-area inset on that side (in framebuffer pixels).
struct CanvasReach {
    double left = 0, right = 0;
};
CanvasReach reach_beside(const Viewport& vp, int framebuffer_width, double inset_left, double inset_right);

}  // namespace client
