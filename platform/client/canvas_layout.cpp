#include "platform/client/canvas_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/math.h"

namespace client {

double Viewport::scale() const { return w > 0 ? w / engine::kCanvasWidth : 1.0; }

double Viewport::canvas_x(double px) const { return (px - x) / scale(); }

double Viewport::canvas_y(double py) const { return (py - y) / scale(); }

Viewport letterbox(int framebuffer_width, int framebuffer_height) {
    const double s = std::min(framebuffer_width / engine::kCanvasWidth, framebuffer_height / engine::kCanvasHeight);
    Viewport v;
    v.w = std::max(1, static_cast<int>(std::lround(engine::kCanvasWidth * s)));
    v.h = std::max(1, static_cast<int>(std::lround(engine::kCanvasHeight * s)));
    v.x = (framebuffer_width - v.w) / 2;
    v.y = (framebuffer_height - v.h) / 2;
    return v;
}

}  // namespace client
