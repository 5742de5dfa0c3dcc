#pragma once

#include <memory>
#include <string>

namespace engine {
class World;
}

namespace client {

struct WorldState;

// Draws the 3D first-person view of the active level (its map, the enemies,
// the player's weapon, objectives, pick-ups, grenades, explosions) into the
// framebuffer that is bound, before the canvas goes on top. Draws nothing
// when no level is active. Needs a current OpenGL 3.3 core context.
//
// The view fills the size given from the origin of the viewport that is set
// (a letterboxed canvas's). When the window's own framebuffer is bound and
// has a depth buffer of 24 bits or more, it is drawn there directly (its
// depth inside that box cleared first); any other framebuffer (an offscreen
// one for pictures, or one without depth) gets the view drawn in an
// offscreen target of its own (colour and depth) and copied in, so it needs
// no depth buffer. After draw() the GL state is: the framebuffers, viewport,
// scissor box and scissor test (on or off) as they were before; depth test off, depth
// writes on, face culling off, blending on with straight (non-premultiplied)
// alpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); no program,
// vertex array, array buffer or 2D texture bound. Destroy it while its
// context is still current.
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
    void draw(engine::World& world, int viewport_width, int viewport_height);
    // What draw() does once it has read the world: tests and benchmarks
    // draw a state they made. Draws nothing without a map.
    void draw(const WorldState& state, int viewport_width, int viewport_height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
