#pragma once

#include <memory>
#include <string>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"

namespace client {

// Turns a canvas frame into GL calls, the whole frame in one vertex upload:
// plain rectangles through a flat-colour shader, the other shapes through
// one that smooths their edges by distance, and texts as glyphs of one
// atlas (DejaVu Sans at the pixel size they are shown at). A text wider
// than its box is set smaller until it fits. Needs a current OpenGL 3.3
// core or OpenGL ES 3.0 context.
class CanvasRenderer {
public:
    CanvasRenderer();
    ~CanvasRenderer();
    CanvasRenderer(const CanvasRenderer&) = delete;
    CanvasRenderer& operator=(const CanvasRenderer&) = delete;

    bool init(std::string* error);
    // Draws over what the framebuffer holds, in the viewport (framebuffer
    // height given to turn its top-left origin into GL's bottom-left one).
    // Allocates nothing once the frame's texts have been seen.
    void draw(const CanvasFrame& frame, const Viewport& viewport, int framebuffer_height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
