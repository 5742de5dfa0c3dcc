#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

// World meshes as plain triangle lists, built on the CPU and handed to the
// renderer as they are: nothing here touches OpenGL.
namespace client {

// How the fragment shader dresses a surface: a pattern worked out from the
// world position, so boxes of each kind look apart without texture memory.
enum class Surface : std::uint8_t {
    Plain = 0,
    Ground = 1,    // walkable ground: fine speckle
    Cliff = 2,     // rough ground and rock: coarse blotches
    Brick = 3,     // walls
    Planks = 4,    // crates
    Concrete = 5,  // buildings: floors of windows
    Sandbag = 6,   // cover
    Glow = 7,      // lit by itself (muzzle flashes, explosions): no shading, little fog
};

struct WorldVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 colour;
    float surface = 0;  // a Surface, as a float for the vertex stream
};

using WorldMesh = std::vector<WorldVertex>;

// Appends solids to a mesh. `place` is the model matrix of the part: a
// rigid motion (rotation and translation) in world units.
class MeshBuilder {
public:
    explicit MeshBuilder(WorldMesh& out) : out_(out) {}

    // A box of full extent `size` centred at `centre` in the part's space.
    void box(const glm::mat4& place, glm::vec3 centre, glm::vec3 size, glm::vec3 colour, Surface surface);
    // An axis-aligned world box from corner to corner.
    void box_between(glm::vec3 min, glm::vec3 max, glm::vec3 colour, Surface surface);
    // A low-poly sphere (latitude bands).
    void sphere(const glm::mat4& place, glm::vec3 centre, float radius, glm::vec3 colour, Surface surface);
    // One flat quad, corners in order around it, in world space.
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec3 colour,
              Surface surface);

    // One triangle in world space with a colour per corner.
    void triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal, glm::vec3 colour_a, glm::vec3 colour_b,
                  glm::vec3 colour_c, Surface surface);

private:
    void vertex(glm::vec3 position, glm::vec3 normal, glm::vec3 colour, Surface surface);
    WorldMesh& out_;
};

}  // namespace client
