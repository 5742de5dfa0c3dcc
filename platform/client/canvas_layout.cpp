/*
 * Fits the canvas into a framebuffer with letterbox, whose rectangle then gives the Viewport
 * conversions and reach_beside the offset and width they work from.
 */
#include "platform/client/canvas_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math.h"

namespace client {

// An empty viewport counts as scale 1, so the conversions don't divide by zero.
double Viewport::scale() const { return w > 0 ? w / engine::kCanvasWidth : 1.0; }

double Viewport::canvas_x(double px) const { return (px - x) / scale(); }

double Viewport::canvas_y(double py) const { return (py - y) / scale(); }

CanvasReach reach_beside(const Viewport& vp, int framebuffer_width, double inset_left, double inset_right) {
    const double left_bar = vp.x, right_bar = framebuffer_width - vp.x - vp.w;
    // Whole pixels, so that the canvas's edge stays on the pixel grid.
    return {std::floor(std::max(0.0, left_bar - inset_left)) / vp.scale(),
            std::floor(std::max(0.0, right_bar - inset_right)) / vp.scale()};
}

Viewport letterbox(int framebuffer_width, int framebuffer_height) {
    // The tighter side decides: 2400x1080 gives min(1.875, 1.5) = 1.5, so a 1920x1080 picture at x
    // 240, y 0.
    const double s = std::min(framebuffer_width / engine::kCanvasWidth, framebuffer_height / engine::kCanvasHeight);
    Viewport v;
    v.w = std::max(1, static_cast<int>(std::lround(engine::kCanvasWidth * s)));
    v.h = std::max(1, static_cast<int>(std::lround(engine::kCanvasHeight * s)));
    v.x = (framebuffer_width - v.w) / 2;
    v.y = (framebuffer_height - v.h) / 2;
    return v;
}

}  // namespace client
