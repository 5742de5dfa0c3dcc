#pragma once

// The GLSL sources of the world renderer, written in what GLSL 3.30 and
// GLSL ES 3.00 share (the version prelude goes before them). Kept cheap for software
// rasterisers: one texture-free lit pass with surface patterns, a sky and a
// red edge coloured per vertex, and the stretch of a coarse view.
namespace client::world_shaders {

// With MUZZLE_FLASH defined before them, the world's shaders add a muzzle
// flash's light (u_flash_at, u_flash); without it they leave it out.
extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
// The sky's grid: SKY_COLUMNS x SKY_ROWS quads drawn from gl_VertexID alone.
inline constexpr int kSkyColumns = 16, kSkyRows = 12;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The red edge: 4 sides of 6 vertices.
inline constexpr int kHurtVertices = 24;
extern const char* const kHurtVertex;
extern const char* const kHurtFragment;
// The view drawn coarser than its box, stretched into it: one triangle
// over the viewport, sampling u_view (a software rasteriser's stretching
// blit costs many times this draw).
inline constexpr int kStretchVertices = 3;
extern const char* const kStretchVertex;
extern const char* const kStretchFragment;

}  // namespace client::world_shaders
