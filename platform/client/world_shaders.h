#pragma once

// The GLSL 3.30 sources of the world renderer. Kept plain: one texture-free
// lit pass with patterns worked out per fragment, a sky, a red edge.
namespace client::world_shaders {

extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
// A triangle covering the viewport; v_ndc carries the clip position.
extern const char* const kFullScreenVertex;
// The sky's grid: SKY_COLUMNS x SKY_ROWS quads drawn from gl_VertexID alone.
inline constexpr int kSkyColumns = 16, kSkyRows = 12;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kHurtFragment;

}  // namespace client::world_shaders
