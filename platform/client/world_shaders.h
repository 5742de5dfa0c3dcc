#pragma once

// The GLSL 3.30 sources of the world renderer. Kept plain: one texture-free
// lit pass with patterns worked out per fragment, a sky, a red edge.
namespace client::world_shaders {

extern const char* const kWorldVertex;
extern const char* const kWorldFragment;
// A triangle covering the viewport at the far plane (the sky fills only
// what nothing nearer covers); v_ndc carries the clip position.
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
extern const char* const kHurtFragment;

}  // namespace client::world_shaders
