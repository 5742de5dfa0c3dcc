/*
 * Supplies the GLSL text that the renderer links into its world, sky, hurt-edge and stretch
 * programs. The vertex stages do the costly work and hand finished light, colour or alpha down, so
 * the pixel stages stay short. The world pair is compiled in four variants by putting MUZZLE_FLASH
 * and FACETED defines in front of it; both stages must get the same defines, or their in and out
 * declarations no longer match and linking fails. The sky's vertex text likewise needs SKY_COLUMNS
 * and SKY_ROWS defined first. Apart from the world's, the programs read no vertex attributes and
 * build their positions from gl_VertexID.
 */
#include "platform/client/world_shaders.h"

namespace client::world_shaders {

// Everything that is constant across a face is worked out per vertex
// (light, the surface's pattern parameters): a software rasteriser then
// shades each pixel with a few branch-free operations.
const char* const kWorldVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_colour;
layout(location = 3) in float a_surface;
uniform mat4 u_view_projection;
uniform vec3 u_to_sun;
uniform vec3 u_sun;
uniform vec3 u_ambient;
uniform vec3 u_ambient_ground;
#ifdef FACETED
flat out vec3 v_lit;  // each face one colour and one normal
#else
out vec3 v_lit;
#endif
#ifdef MUZZLE_FLASH
uniform vec4 u_flash_at;  // a muzzle flash's position, and 1 / its reach
out vec4 v_flash;  // the offset from the flash in reaches, and how squarely the face looks at it
#endif
out vec2 v_cell;  // the position in pattern tiles: linear in the position, so worked out here
out float v_depth;
flat out vec4 v_rect;
flat out vec4 v_style;
flat out float v_mean_shade;
flat out float v_fog_scale;

// Per surface (plain, ground, rock, brick, planks, concrete, sandbags, glow):
// the pattern's tile in metres; the marked rectangle in a tile; its style
// (1 marks outside the rectangle, the mark's shade, noise per tile, the
// shift of every other row); whether tops and bottoms carry it too.
const vec2 kTile[8] = vec2[8](vec2(1.0), vec2(0.33), vec2(1.25, 0.6), vec2(0.5, 0.25), vec2(100.0, 0.2),
                              vec2(2.5, 3.0), vec2(0.55, 0.22), vec2(1.0));
const vec4 kRect[8] = vec4[8](vec4(0, 0, 2, 2), vec4(0, 0, 2, 2), vec4(0, 0, 2, 2), vec4(0.06, 0.1, 2, 2),
                              vec4(0, 0.08, 2, 2), vec4(0.3, 0.35, 0.7, 0.75), vec4(0.06, 0.12, 0.94, 0.88),
                              vec4(0, 0, 2, 2));
const vec4 kStyle[8] = vec4[8](vec4(0, 1, 0, 0), vec4(0, 1, 0.1, 0), vec4(0, 1, 0.22, 0), vec4(1, 0.62, 0.1, 0.5),
                               vec4(1, 0.55, 0.15, 0), vec4(0, 0.3, 0.05, 0), vec4(1, 0.7, 0.12, 0.5),
                               vec4(0, 1, 0, 0));
const bool kOnTops[8] = bool[8](true, true, true, false, true, false, true, true);

void main() {
    int s = clamp(int(a_surface + 0.5), 0, 7);
    bool upright = abs(a_normal.y) < 0.5;
    vec2 uv = upright ? vec2(abs(a_normal.x) > 0.5 ? a_position.z : a_position.x, a_position.y) : a_position.xz;
    v_cell = uv / kTile[s];
    v_rect = kRect[s];
    v_style = kStyle[s];
    if (!upright && !kOnTops[s]) {
        v_rect = vec4(0, 0, 2, 2);
        v_style = vec4(0, 1, v_style.z, 0);
    }
    // The pattern's average, for pixels too far off to show its detail.
    vec2 span = clamp(min(v_rect.zw, vec2(1.0)) - v_rect.xy, 0.0, 1.0);
    float marked = abs(v_style.x - span.x * span.y);
    v_mean_shade = mix(1.0, v_style.y, marked) * (1.0 - 0.5 * v_style.z);
    bool glows = s == 7;
    // The sun per face, and a sky above with the ground's bounce below.
    vec3 ambient = mix(u_ambient_ground, u_ambient, a_normal.y * 0.5 + 0.5);
    v_lit = a_colour * (glows ? vec3(1.0) : ambient + u_sun * max(dot(a_normal, u_to_sun), 0.0));
#ifdef MUZZLE_FLASH
    // Both are linear in the position, so they interpolate exactly.
    v_flash = vec4((a_position - u_flash_at.xyz) * u_flash_at.w, dot(a_normal, u_flash_at.xyz - a_position) * u_flash_at.w);
#endif
    v_fog_scale = glows ? 0.5 : 1.0;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
    v_depth = gl_Position.w;
}
)";

const char* const kWorldFragment = R"(
#ifdef FACETED
flat in vec3 v_lit;
#else
in vec3 v_lit;
#endif
#ifdef MUZZLE_FLASH
in vec4 v_flash;
uniform vec3 u_flash;  // the flash's light
#endif
in vec2 v_cell;
in float v_depth;
flat in vec4 v_rect;
flat in vec4 v_style;
flat in float v_mean_shade;
flat in float v_fog_scale;
uniform vec3 u_fog_colour;
uniform float u_fog_density;
out vec4 o_colour;

// From this far on (metres) the pattern fades into its average, which
// alone is drawn beyond the second distance or where the fog hides it.
const float kDetailFades = 30.0;
const float kDetailGone = 55.0;
const float kFogHidesDetail = 0.7;

// A cheap hash without trigonometry (software rasterisers pay for sin).
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}

void main() {
    float fog = (1.0 - exp2(-1.442695 * u_fog_density * v_depth)) * v_fog_scale;
    float shade = v_mean_shade;
    // Far and fogged pixels (a large share of a wide view) skip the
    // pattern where a branch no pixel of a group takes is skipped (GPUs;
    // Mesa's llvmpipe runs both sides under a mask, so there it saves nothing).
    if (v_depth < kDetailGone && fog < kFogHidesDetail) {
        vec2 cell = v_cell;
        cell.x += floor(cell.y) * v_style.w;
        vec2 f = fract(cell);
        float inside = step(v_rect.x, f.x) * step(f.x, v_rect.z) * step(v_rect.y, f.y) * step(f.y, v_rect.w);
        float detail = mix(1.0, v_style.y, abs(v_style.x - inside)) * (1.0 - v_style.z * hash(floor(cell)));
        shade = mix(detail, v_mean_shade, smoothstep(kDetailFades, kDetailGone, v_depth));
    }
    vec3 lit = v_lit;
#ifdef MUZZLE_FLASH
    // A flash brightens what faces it, fading to nothing at its reach.
    float reach = max(1.0 - dot(v_flash.xyz, v_flash.xyz), 0.0) * clamp(v_flash.w * 4.0, 0.0, 1.0);
    lit *= vec3(1.0) + u_flash * reach;
#endif
    o_colour = vec4(mix(lit * shade, u_fog_colour, fog), 1.0);
}
)";

// The sky as a grid over the viewport, its colour worked out per vertex from
// the direction the vertex looks in (the gradient and the sun's glow are
// smooth enough); pixels only take the interpolated colour. The sun's disc
// is a glowing ball of the world mesh.
const char* const kSkyVertex = R"(
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_ahead;
uniform vec2 u_half_extent;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_fog_colour;
uniform vec3 u_to_sun;
uniform vec3 u_sun;
uniform float u_ground_below;  // directions lower than this always meet the ground
out vec3 v_colour;
const vec2 kCorner[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
vec3 look_at(vec2 cell) {
    vec2 ndc = cell / vec2(SKY_COLUMNS, SKY_ROWS) * 2.0 - 1.0;
    return normalize(u_ahead + ndc.x * u_half_extent.x * u_right + ndc.y * u_half_extent.y * u_up);
}
void main() {
    int quad = gl_VertexID / 6;
    vec2 first = vec2(quad % SKY_COLUMNS, quad / SKY_COLUMNS);
    vec2 cell = first + kCorner[gl_VertexID % 6];
    vec2 ndc = cell / vec2(SKY_COLUMNS, SKY_ROWS) * 2.0 - 1.0;
    vec3 dir = look_at(cell);
    // A cell that sees only ground is hidden by it: its quad collapses to a
    // point and no pixel of it is drawn.
    float highest = max(max(look_at(first).y, look_at(first + vec2(1, 0)).y),
                        max(look_at(first + vec2(0, 1)).y, look_at(first + vec2(1, 1)).y));
    if (highest < u_ground_below) {
        v_colour = vec3(0.0);
        gl_Position = vec4(0.0, 0.0, 0.0, 1.0);
        return;
    }
    vec3 sky = dir.y > 0.0 ? mix(u_sky_horizon, u_sky_top, sqrt(dir.y))
                           : mix(u_sky_horizon, u_fog_colour, min(-dir.y * 4.0, 1.0));
    float glow = max(dot(dir, u_to_sun), 0.0);
    glow *= glow;
    glow *= glow;
    glow *= glow;
    v_colour = sky + u_sun * glow * 0.25;
    gl_Position = vec4(ndc, 0.999999, 1.0);
}
)";

// Passes the interpolated colour through, opaque. The renderer clears only depth before the sky,
// not colour, so this pass is what first paints the view; pixels of collapsed cells get their
// colour from the map drawn afterwards. That makes u_ground_below a strict bound: set too high, it
// would leave old pixels showing where no ground covers them.
const char* const kSkyFragment = R"(
in vec3 v_colour;
out vec4 o_colour;
void main() { o_colour = vec4(v_colour, 1.0); }
)";

// The red edge as a ring of quads from the viewport's border (strongest)
// to an inner rectangle (clear), drawn from gl_VertexID alone: the centre
// of the view costs nothing.
const char* const kHurtVertex = R"(
uniform float u_hurt;
out float v_alpha;
const vec2 kOuter[4] = vec2[4](vec2(-1, -1), vec2(1, -1), vec2(1, 1), vec2(-1, 1));
const vec2 kInner = vec2(0.55, 0.45);
// Per side: outer k, outer k+1, inner k+1; outer k, inner k+1, inner k.
const int kCorner[6] = int[6](0, 1, 3, 0, 3, 2);
void main() {
    int side = gl_VertexID / 6;
    int c = kCorner[gl_VertexID % 6];
    int k = (side + (c & 1)) % 4;
    bool outer = c < 2;
    v_alpha = outer ? u_hurt * 0.85 : 0.0;
    gl_Position = vec4(outer ? kOuter[k] : kOuter[k] * kInner, 0.0, 1.0);
}
)";

// The red is constant and only the alpha varies, falling evenly from the viewport's border to the
// inner rectangle: with u_hurt at 1 it is 0.85 at the border, 0.425 halfway in and 0 at the inner
// edge. The colour is not multiplied by alpha, so it needs the GL_SRC_ALPHA,
// GL_ONE_MINUS_SRC_ALPHA blend that draw_hurt_edge sets; without blending the ring would be solid
// red.
const char* const kHurtFragment = R"(
in float v_alpha;
out vec4 o_colour;
void main() { o_colour = vec4(0.85, 0.0, 0.0, v_alpha); }
)";

// One oversized triangle covers the whole viewport, which avoids a diagonal seam between two.
// Vertices 0, 1 and 2 give corners (0, 0), (2, 0) and (0, 2), hence positions (-1, -1), (3, -1)
// and (-1, 3); clipping leaves exactly the part where v_uv runs from 0 to 1. The triangle turns
// counter-clockwise, which draw_solids declares to be the back, so face culling has to be off:
// stretch_into calls leave_state first, which also sets the viewport to the box.
const char* const kStretchVertex = R"(
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Samples texture unit 0, which init assigns to u_view once. The smoothing comes from the target
// texture's linear filter, and its clamped edges keep one border from bleeding into the opposite
// one. Alpha is forced to 1 because the hurt edge's blend lowers it in the target: at full
// strength on the border, 0.85 * 0.85 + 0.15 * 1 = 0.8725. Blending is off during this draw, so
// that value would otherwise land in the caller's framebuffer.
const char* const kStretchFragment = R"(
uniform sampler2D u_view;
in vec2 v_uv;
out vec4 o_colour;
void main() { o_colour = vec4(texture(u_view, v_uv).rgb, 1.0); }
)";

}  // namespace client::world_shaders
