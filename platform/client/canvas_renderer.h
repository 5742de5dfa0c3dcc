#pragma once

#include <memory>
#include <string>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"

namespace client {

// Turns a canvas frame into GL calls: shapes through one shader (their
// edges antialiased by distance), texts set by SDL_ttf in DejaVu Sans at the
// pixel size they are shown at, cached from frame to frame. Needs a current
// OpenGL 3.3 core context; SDL_ttf must be initialised.
class CanvasRenderer {
public:
    CanvasRenderer();
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    bool init(std::string* error);
    // Draws over what the framebuffer holds, in the viewport (framebuffer
    // height given to turn its top-left origin into GL's bottom-left one).
    void draw(const CanvasFrame& frame, const Viewport& viewport, int framebuffer_height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
