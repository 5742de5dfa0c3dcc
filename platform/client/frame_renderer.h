#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/client/canvas_frame.h"
#include "platform/client/canvas_layout.h"
#include "platform/client/world_blend.h"

namespace engine {
class World;
}

namespace client {

class WorldRenderer;

// One picture of the game into the bound framebuffer, or into an offscreen
// one: the letterbox bars, the 3D view (when a level is active), then the
// canvas on top. Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context.
class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    bool init(std::string* error);
    // Draws into a framebuffer of its own of that size from now on (for
    // pictures made without a window on screen); called again, it replaces
    // the one it made before.
    bool use_offscreen(int width, int height, std::string* error);

    // Whether the 3D view draws the active scene, so the canvas keeps it visible.
    bool has_world(engine::World& world) const;
    // `phase` places the frame between the game's last two steps;
    // `world_scale` is the share of the pixels, on each axis, that the 3D
    // view is drawn at (the canvas always draws at full resolution).
    void render(engine::World& world, const CanvasFrame& canvas, int framebuffer_width, int framebuffer_height,
                StepPhase phase = {}, double world_scale = 1);
    // The last picture as RGBA rows from the top.
    std::vector<std::uint8_t> read_pixels(int width, int height) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes RGBA rows from the top as a PNG; false with a reason on failure.
bool write_png(const std::string& path, const std::vector<std::uint8_t>& rgba, int width, int height,
               std::string* error);

}  // namespace client
