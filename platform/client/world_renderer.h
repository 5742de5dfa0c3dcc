#pragma once

#include <memory>
#include <string>

namespace engine {
class World;
}

namespace client {

// Draws the 3D first-person view of the active level (its map, the enemies,
// the player's weapon, objectives, pick-ups, grenades, explosions) into the
// framebuffer that is bound, before the canvas goes on top. Draws nothing
// when no level is active. Needs a current OpenGL 3.3 core context.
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace client
