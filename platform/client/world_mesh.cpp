/*
 * Breaks boxes, spheres, quads and single triangles down into a flat vertex list, three vertices
 * to a triangle with no index buffer. Every shape ends in vertex(), which appends to the mesh the
 * builder was given; a box goes there by way of quad(). Boxes and spheres are laid out in a part's
 * own space and moved by its matrix, while quads and triangles take world positions as they are.
 */
#include "platform/client/world_mesh.h"

#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace client {

namespace {

// The six faces of the unit cube [-0.5, 0.5]^3: normal and four corners.
struct CubeFace {
    glm::vec3 normal;
    std::array<glm::vec3, 4> corners;
};

// Corners run counter-clockwise seen from outside, matching the normal; a reordered row would turn
// its face inside out for back-face culling.
constexpr std::array<CubeFace, 6> kCubeFaces{{
    {{1, 0, 0}, {{{0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}}}},
    {{-1, 0, 0}, {{{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, -0.5f, -0.5f}}}},
    {{0, 1, 0}, {{{-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}}}},
    {{0, -1, 0}, {{{-0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}}}},
    {{0, 0, 1}, {{{0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}}}},
    {{0, 0, -1}, {{{-0.5f, -0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}}}},
}};

constexpr int kSphereBands = 5;
constexpr int kSphereSegments = 8;

}  // namespace

void MeshBuilder::vertex(glm::vec3 position, glm::vec3 normal, glm::vec3 colour, Surface surface) {
    // The vertices of one triangle carry the same surface number, so interpolation across it
    // leaves the number unchanged.
    out_.push_back({position, normal, colour, static_cast<float>(surface)});
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal, glm::vec3 colour,
                       Surface surface) {
    // Splits along the a-c diagonal into a, b, c and a, c, d, which keeps the winding of the four
    // corners.
    for (const glm::vec3& p : {a, b, c, a, c, d}) vertex(p, normal, colour, surface);
}

void MeshBuilder::triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 normal, glm::vec3 colour_a,
                           glm::vec3 colour_b, glm::vec3 colour_c, Surface surface) {
    vertex(a, normal, colour_a, surface);
    vertex(b, normal, colour_b, surface);
    vertex(c, normal, colour_c, surface);
}

void MeshBuilder::box(const glm::mat4& place, glm::vec3 centre, glm::vec3 size, glm::vec3 colour, Surface surface) {
    // The 3x3 part drops the translation, which must not move a normal. Normals are normalized
    // afterwards because a uniform scale in the matrix would change their length.
    const glm::mat3 turn(place);
    for (const CubeFace& face : kCubeFaces) {
        std::array<glm::vec3, 4> p;
        for (std::size_t i = 0; i < 4; ++i) p[i] = glm::vec3(place * glm::vec4(centre + face.corners[i] * size, 1));
        quad(p[0], p[1], p[2], p[3], glm::normalize(turn * face.normal), colour, surface);
    }
}

void MeshBuilder::box_between(glm::vec3 min, glm::vec3 max, glm::vec3 colour, Surface surface) {
    box(glm::mat4(1), (min + max) * 0.5f, max - min, colour, surface);
}

void MeshBuilder::sphere(const glm::mat4& place, glm::vec3 centre, float radius, glm::vec3 colour, Surface surface) {
    const glm::mat3 turn(place);
    const auto at = [](int band, int segment) {
        // Latitude runs from -90 to 90 degrees in 36-degree steps. The cast comes first because
        // band / kSphereBands in integers would cut the fraction off.
        const float lat = glm::pi<float>() * (static_cast<float>(band) / kSphereBands - 0.5f);
        const float lon = glm::two_pi<float>() * static_cast<float>(segment) / kSphereSegments;
        return glm::vec3(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
    };
    const auto emit = [&](glm::vec3 unit) {
        vertex(glm::vec3(place * glm::vec4(centre + unit * radius, 1)), glm::normalize(turn * unit), colour, surface);
    };
    for (int band = 0; band < kSphereBands; ++band)
        for (int segment = 0; segment < kSphereSegments; ++segment) {
            const glm::vec3 a = at(band, segment), b = at(band + 1, segment);
            const glm::vec3 c = at(band + 1, segment + 1), d = at(band, segment + 1);
            // Each vertex uses its own direction as normal, so shading is smooth. At the poles two
            // corners meet and one of the two triangles has no area.
            for (const glm::vec3& p : {a, b, c, a, c, d}) emit(p);
        }
}

}  // namespace client
