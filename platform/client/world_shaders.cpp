#include "platform/client/world_shaders.h"

namespace client::world_shaders {

const char* const kWorldVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_colour;
layout(location = 3) in float a_surface;
uniform mat4 u_view_projection;
out vec3 v_world;
out vec3 v_normal;
out vec3 v_colour;
flat out int v_surface;
void main() {
    v_world = a_position;
    v_normal = a_normal;
    v_colour = a_colour;
    v_surface = int(a_surface + 0.5);
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Surfaces: 1 ground, 2 rock, 3 brick, 4 planks, 5 concrete with windows,
// 6 sandbags, 7 glowing (unlit); anything else plain.
const char* const kWorldFragment = R"(#version 330 core
in vec3 v_world;
in vec3 v_normal;
in vec3 v_colour;
flat in int v_surface;
uniform vec3 u_eye;
uniform vec3 u_to_sun;
uniform vec3 u_sun;
uniform vec3 u_ambient;
uniform vec3 u_fog_colour;
uniform float u_fog_density;
out vec4 o_colour;

float hash(vec2 p) { return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453); }
// The horizontal coordinate across an upright face.
float across(vec3 n, vec3 p) { return abs(n.x) > 0.5 ? p.z : p.x; }

float pattern(int s, vec3 p, vec3 n) {
    bool upright = abs(n.y) < 0.5;
    if (s == 1) return 0.9 + 0.1 * hash(floor(p.xz * 3.0));
    if (s == 2) return 0.78 + 0.22 * hash(floor(p.xz * 0.8 + vec2(p.y * 1.7)));
    if (s == 3) {
        if (!upright) return 0.9;
        float row = floor(p.y / 0.25);
        float u = across(n, p) / 0.5 + row * 0.5;
        bool mortar = fract(p.y / 0.25) < 0.1 || fract(u) < 0.06;
        return mortar ? 0.62 : 0.9 + 0.1 * hash(vec2(floor(u), row));
    }
    if (s == 4) {
        float u = (upright ? p.y : p.x) * 5.0;
        return fract(u) < 0.08 ? 0.55 : 0.85 + 0.15 * hash(vec2(floor(u), 3.0));
    }
    if (s == 5) {
        if (!upright) return 0.85;
        vec2 f = fract(vec2(across(n, p) / 2.5, p.y / 3.0));
        bool window = f.x > 0.3 && f.x < 0.7 && f.y > 0.35 && f.y < 0.75 && p.y > 0.9;
        return window ? 0.3 : 0.95;
    }
    if (s == 6) {
        float row = floor(p.y / 0.22);
        vec2 f = fract(vec2(across(n, p) / 0.55 + row * 0.5, p.y / 0.22));
        return 0.7 + 0.3 * sin(f.x * 3.1416) * sin(f.y * 3.1416);
    }
    return 1.0;
}

void main() {
    float fog = 1.0 - exp(-u_fog_density * length(v_world - u_eye));
    if (v_surface == 7) {
        o_colour = vec4(v_colour * (1.0 - 0.5 * fog), 1.0);
        return;
    }
    vec3 n = normalize(v_normal);
    vec3 lit = v_colour * pattern(v_surface, v_world, n) * (u_ambient + u_sun * max(dot(n, u_to_sun), 0.0));
    o_colour = vec4(mix(lit, u_fog_colour, fog), 1.0);
}
)";

const char* const kFullScreenVertex = R"(#version 330 core
out vec2 v_ndc;
void main() {
    v_ndc = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    gl_Position = vec4(v_ndc, 0.0, 1.0);
}
)";

// The sky from the direction each pixel looks in: the eye's axes scaled by
// the half-angles of the view.
const char* const kSkyFragment = R"(#version 330 core
in vec2 v_ndc;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_ahead;
uniform vec2 u_half_extent;
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_fog_colour;
uniform vec3 u_to_sun;
uniform vec3 u_sun;
out vec4 o_colour;
void main() {
    vec3 dir = normalize(u_ahead + v_ndc.x * u_half_extent.x * u_right + v_ndc.y * u_half_extent.y * u_up);
    vec3 sky = dir.y > 0.0 ? mix(u_sky_horizon, u_sky_top, pow(dir.y, 0.6))
                           : mix(u_sky_horizon, u_fog_colour, min(-dir.y * 4.0, 1.0));
    float toward = max(dot(dir, u_to_sun), 0.0);
    sky += u_sun * (pow(toward, 400.0) * 1.5 + pow(toward, 8.0) * 0.25);
    o_colour = vec4(sky, 1.0);
}
)";

const char* const kHurtFragment = R"(#version 330 core
in vec2 v_ndc;
uniform float u_hurt;
out vec4 o_colour;
void main() {
    float edge = smoothstep(0.55, 1.25, length(v_ndc * vec2(0.9, 1.0)));
    o_colour = vec4(0.85, 0.0, 0.0, u_hurt * edge * 0.85);
}
)";

}  // namespace client::world_shaders
