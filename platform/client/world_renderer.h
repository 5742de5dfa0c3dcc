#pragma once

#include <memory>
#include <string>

namespace engine {
class World;
}

#include "platform/client/world_blend.h"

namespace client {

struct WorldState;

// Where the view is drawn: a framebuffer and the box in it (GL's
// bottom-left origin). The caller says what the framebuffer holds, so that
// the renderer asks GL nothing per frame.
struct ViewTarget {
    unsigned framebuffer = 0;
    int x = 0, y = 0, width = 0, height = 0;
    // Whether the framebuffer has a depth buffer of 24 bits or more: the view
    // is then drawn in it directly (its depth inside the box cleared first);
    // else in an offscreen target of the renderer's own and copied in.
    bool deep_depth = false;
    // Whether the box's depth is already cleared (the caller cleared the
    // whole framebuffer): a view drawn in it directly skips clearing again.
    bool depth_cleared = false;
    // The share of the box's pixels, on each axis, that the view is drawn
    // at (0 to 1): below 1 it is drawn in the renderer's own target at that
    // size and stretched into the box (see RenderScale).
    double scale = 1;
};

// Draws the 3D first-person view of the active level (its map, the enemies,
// the player's weapon, objectives, pick-ups, grenades, explosions) into the
// target's box, before the canvas goes on top. Draws nothing when no level
// is active. Needs a current OpenGL 3.3 core or OpenGL ES 3.0 context.
//
// After draw() the GL state is: the target's framebuffer bound (for
// drawing and reading), the viewport and the scissor box on the target's
// box with the scissor test on; depth test off, depth writes on, face
// culling off, blending on with straight (non-premultiplied) alpha:
// glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); no program, vertex
// array, array buffer or 2D texture bound. Destroy it while its context is
// still current.
class WorldRenderer {
public:
    WorldRenderer();
    ~WorldRenderer();
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;

    // Compiles shaders and builds meshes; false with a reason on failure.
    bool init(std::string* error);
    // Whether a level is active, so that draw() will draw a world.
    bool has_world(engine::World& world) const;
    // `phase` places the frame between the game's last two steps (the
    // default draws the latest as it is).
    void draw(engine::World& world, const ViewTarget& target, StepPhase phase = {});
    // What draw() does once it has read the world: tests and benchmarks
    // draw a state they made. Draws nothing without a map.
    void draw(const WorldState& state, const ViewTarget& target, StepPhase phase = {});

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
