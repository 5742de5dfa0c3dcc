#include "platform/client/world_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/client/gl_api.h"
#include "platform/client/world_flash.h"
#include "platform/client/world_frame.h"
#include "platform/client/world_map_mesh.h"
#include "platform/client/world_shaders.h"

namespace client {

namespace {

// The share of the depth range kept for the weapon in view.
constexpr double kWeaponDepth = 0.05;

// Clip space to clip space squeezing depth into [near, far] of the depth
// range, as glDepthRange would (which OpenGL ES lacks in double).
glm::mat4 depth_share(float near, float far) {
    glm::mat4 m(1);
    m[2][2] = far - near;
    m[3][2] = far + near - 1;
    return m;
}

// The sky's vertex shader with its grid size filled in.
std::string sky_vertex_source() {
    return "#define SKY_COLUMNS " + std::to_string(world_shaders::kSkyColumns) + "\n#define SKY_ROWS " +
           std::to_string(world_shaders::kSkyRows) + "\n" + world_shaders::kSkyVertex;
}

// A vertex buffer with its vertex array, laid out as WorldVertex.
struct MeshBuffer {
    GLuint array = 0, buffer = 0;
    GLsizei count = 0;

    void create() {
        glGenVertexArrays(1, &array);
        glGenBuffers(1, &buffer);
        glBindVertexArray(array);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
        const auto field = [&](GLuint index, GLint size, std::size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        };
        field(0, 3, offsetof(WorldVertex, position));
        field(1, 3, offsetof(WorldVertex, normal));
        field(2, 3, offsetof(WorldVertex, colour));
        field(3, 1, offsetof(WorldVertex, surface));
        glBindVertexArray(0);
    }
    void destroy() {
        glDeleteBuffers(1, &buffer);
        glDeleteVertexArrays(1, &array);
    }
};

// Where the frame is drawn before it is copied out: colour and depth.
struct Target {
    GLuint framebuffer = 0, colour = 0, depth = 0;
    int width = 0, height = 0;

    // False when the driver cannot make it complete (then nothing is drawn).
    bool resize(int w, int h) {
        if (framebuffer && w == width && h == height) return true;
        destroy();
        width = w;
        height = h;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // Sampled only when stretched into a larger box.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
        destroy();
        return false;
    }
    void destroy() {
        if (!framebuffer) return;
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &colour);
        framebuffer = colour = depth = 0;
    }
};

// The programs' uniforms: an index for each, and its name in the shader.
enum WorldUniform : std::size_t {
    kViewProjection, kWorldToSun, kWorldSun, kAmbient, kAmbientGround, kWorldFog, kFogDensity, kFlashAt, kFlash,
    kWorldUniforms
};
constexpr gl::Uniforms<kWorldUniforms>::Names kWorldUniformNames = {
    "u_view_projection", "u_to_sun", "u_sun", "u_ambient", "u_ambient_ground", "u_fog_colour", "u_fog_density",
    "u_flash_at", "u_flash"};
enum SkyUniform : std::size_t {
    kRight, kUp, kAhead, kHalfExtent, kSkyTop, kSkyHorizon, kSkyFog, kSkyToSun, kSkySun, kGroundBelow, kSkyUniforms
};
constexpr gl::Uniforms<kSkyUniforms>::Names kSkyUniformNames = {
    "u_right", "u_up", "u_ahead", "u_half_extent", "u_sky_top", "u_sky_horizon", "u_fog_colour", "u_to_sun", "u_sun",
    "u_ground_below"};

void set(GLint at, glm::vec3 v) { glUniform3fv(at, 1, glm::value_ptr(v)); }

}  // namespace

struct WorldRenderer::Impl {
    bool ready = false;
    // The world's program with a muzzle flash's light, and without it (the
    // most frames: each pixel then skips the flash's terms); each of them
    // smooth, and faceted for the map, whose faces are each one colour and
    // one normal (its light is then taken from one vertex, not interpolated
    // at every pixel).
    enum Lighting { kSteady, kFlashLit, kLightings };
    enum Facets { kSmooth, kFaceted, kFacetings };
    GLuint world_programs[kLightings][kFacetings] = {};
    gl::Uniforms<kWorldUniforms> world_uniforms_of[kLightings][kFacetings];
    Lighting lighting = kSteady;  // this frame's
    Facets facets = kSmooth;  // the program in use's
    GLuint sky_program = 0, hurt_program = 0, stretch_program = 0;
    gl::Uniforms<kSkyUniforms> sky_uniforms;
    GLint hurt_uniform = -1;
    GLuint empty_array = 0;  // full-screen triangles take no vertex data
    MeshBuffer map_buffer, frame_buffer;
    // The map's pieces that stand up, and this frame's order of the map's
    // vertices (its element buffer is bound in map_buffer's vertex array).
    std::vector<MapPiece> map_pieces;
    std::vector<std::uint32_t> map_order;
    GLuint map_elements = 0;
    Target target;
    std::shared_ptr<const combat::LevelMap> map;  // what map_buffer holds
    int map_environment = 0;
    WorldFrame frame;
    MuzzleFlashes flashes;
    StepBlend blend;
    FlashLight flash;  // this frame's

    ~Impl() {
        if (!ready) return;
        for (const auto& programs : world_programs)
            for (const GLuint program : programs) glDeleteProgram(program);
        glDeleteProgram(sky_program);
        glDeleteProgram(hurt_program);
        glDeleteProgram(stretch_program);
        glDeleteVertexArrays(1, &empty_array);
        map_buffer.destroy();
        frame_buffer.destroy();
        glDeleteBuffers(1, &map_elements);
        target.destroy();
    }

    bool init(std::string* error) {
        bool linked = true;
        for (int l = 0; l < kLightings && linked; ++l)
            for (int f = 0; f < kFacetings && linked; ++f) {
                const std::string defines = std::string(l == kFlashLit ? "#define MUZZLE_FLASH\n" : "") +
                                            (f == kFaceted ? "#define FACETED\n" : "");
                const std::string what = std::string(l == kFlashLit ? "flash-lit " : "") +
                                         (f == kFaceted ? "faceted " : "") + "world";
                world_programs[l][f] = gl::link_program(what.c_str(), defines + world_shaders::kWorldVertex,
                                                        defines + world_shaders::kWorldFragment, error);
                linked = world_programs[l][f] != 0;
            }
        sky_program = linked ? gl::link_program("sky", sky_vertex_source(), world_shaders::kSkyFragment, error) : 0;
        hurt_program =
            sky_program ? gl::link_program("hurt edge", world_shaders::kHurtVertex, world_shaders::kHurtFragment, error) : 0;
        stretch_program = hurt_program ? gl::link_program("view stretch", world_shaders::kStretchVertex,
                                                          world_shaders::kStretchFragment, error)
                                       : 0;
        if (!stretch_program) {
            for (auto& programs : world_programs)
                for (GLuint& program : programs) {
                    if (program) glDeleteProgram(program);
                    program = 0;
                }
            for (GLuint* program : {&sky_program, &hurt_program}) {
                if (*program) glDeleteProgram(*program);
                *program = 0;
            }
            return false;
        }
        for (int l = 0; l < kLightings; ++l)
            for (int f = 0; f < kFacetings; ++f) world_uniforms_of[l][f].find(world_programs[l][f], kWorldUniformNames);
        sky_uniforms.find(sky_program, kSkyUniformNames);
        hurt_uniform = gl::uniform(hurt_program, "u_hurt");
        glUseProgram(stretch_program);
        glUniform1i(gl::uniform(stretch_program, "u_view"), 0);
        glUseProgram(0);
        glGenVertexArrays(1, &empty_array);
        map_buffer.create();
        frame_buffer.create();
        glGenBuffers(1, &map_elements);
        glBindVertexArray(map_buffer.array);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, map_elements);
        glBindVertexArray(0);
        ready = true;
        return true;
    }

    void upload_map(const std::shared_ptr<const combat::LevelMap>& next) {
        if (next == map && next->environment == map_environment) return;
        map = next;
        map_environment = next->environment;
        const WorldMesh mesh = map_mesh(*next, look_for_environment(next->environment), &map_pieces);
        glBindBuffer(GL_ARRAY_BUFFER, map_buffer.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(WorldVertex)), mesh.data(), GL_STATIC_DRAW);
        map_buffer.count = static_cast<GLsizei>(mesh.size());
    }

    // The frame's meshes in one stream: dynamic, glow, sun, weapon, shadows.
    void upload_frame() {
        const std::size_t total = frame.dynamic.size() + frame.glow.size() + frame.sun.size() + frame.weapon.size() +
                                  frame.shadows.size();
        glBindBuffer(GL_ARRAY_BUFFER, frame_buffer.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(WorldVertex)), nullptr, GL_STREAM_DRAW);
        std::size_t offset = 0;
        for (const WorldMesh* mesh : {&frame.dynamic, &frame.glow, &frame.sun, &frame.weapon, &frame.shadows}) {
            if (!mesh->empty())
                glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(WorldVertex)),
                                static_cast<GLsizeiptr>(mesh->size() * sizeof(WorldVertex)), mesh->data());
            offset += mesh->size();
        }
    }

    void draw_sky() {
        const WorldLook& look = frame.look;
        const Camera& camera = frame.camera;
        const auto& u = sky_uniforms;
        glUseProgram(sky_program);
        set(u[kRight], glm::vec3(camera.eye_frame[0]));
        set(u[kUp], glm::vec3(camera.eye_frame[1]));
        set(u[kAhead], glm::vec3(camera.eye_frame[2]));
        const float half_height = std::tan(glm::radians(camera.field_of_view) * 0.5f);
        const float aspect = static_cast<float>(camera.width) / static_cast<float>(camera.height);
        glUniform2f(u[kHalfExtent], half_height * aspect, half_height);
        set(u[kSkyTop], look.sky_top);
        set(u[kSkyHorizon], look.sky_horizon);
        set(u[kSkyFog], look.fog_colour);
        set(u[kSkyToSun], look.to_sun);
        set(u[kSkySun], look.sun_colour);
        glUniform1f(u[kGroundBelow], map ? ground_always_below(*map, camera.eye) : -2.0f);
        glBindVertexArray(empty_array);
        glDrawArrays(GL_TRIANGLES, 0, 6 * world_shaders::kSkyColumns * world_shaders::kSkyRows);
    }

    void set_view_projection(const glm::mat4& depth) {
        const glm::mat4 m = depth * frame.camera.projection * frame.camera.view;
        glUniformMatrix4fv(world_uniforms()[kViewProjection], 1, GL_FALSE, glm::value_ptr(m));
    }

    const gl::Uniforms<kWorldUniforms>& world_uniforms() const { return world_uniforms_of[lighting][facets]; }

    // Picks this frame's lighting and gives its programs, smooth and
    // faceted, the frame's light; the view's projection is set apart
    // (set_view_projection), and use_world_program switches between them.
    void light_world_programs() {
        const WorldLook& look = frame.look;
        lighting = flash.colour == glm::vec3(0) ? kSteady : kFlashLit;
        for (const Facets f : {kFaceted, kSmooth}) {
            use_world_program(f);
            const auto& u = world_uniforms();
            set(u[kWorldToSun], look.to_sun);
            set(u[kWorldSun], look.sun_colour);
            set(u[kAmbient], look.ambient);
            set(u[kAmbientGround], look.ambient_ground);
            set(u[kWorldFog], look.fog_colour);
            glUniform1f(u[kFogDensity], look.fog_density);
            glUniform4f(u[kFlashAt], flash.at.x, flash.at.y, flash.at.z, 1 / flash.radius);
            set(u[kFlash], flash.colour);
        }
    }

    void use_world_program(Facets with) {
        facets = with;
        glUseProgram(world_programs[lighting][facets]);
    }

    // The sky first, where nothing is drawn yet, untested and leaving the
    // depth alone: what stands in front of it simply paints over it, which
    // costs a software rasteriser less than testing every pixel of the sky
    // against the depth at the end. Then the solids nearest first where it
    // is cheap, so that hidden pixels fail the depth test before they are
    // shaded: the weapon in a depth range of its own in front of everything,
    // then the map (boxes before ground) and what moves.
    void draw_solids() {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        draw_sky();
        // Each part handed over as soon as it is drawn (the sky here, the map
        // below): a software rasteriser shades it on its own threads while
        // this one works through the next part's vertices.
        glFlush();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        // Every solid is wound counter-clockwise seen from outside in world
        // space; the view mirrors x (world x shows to the right), so on
        // screen the front faces turn clockwise.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        light_world_programs();  // leaves the smooth one in use
        const auto dynamic = static_cast<GLsizei>(frame.dynamic.size());
        const auto glow = static_cast<GLsizei>(frame.glow.size() + frame.sun.size());
        const auto weapon = static_cast<GLsizei>(frame.weapon.size());
        const glm::mat4 world_depth = depth_share(static_cast<float>(kWeaponDepth), 1);
        glBindVertexArray(frame_buffer.array);
        if (weapon) {
            // The weapon never sinks into a wall the eye stands against.
            set_view_projection(depth_share(0, static_cast<float>(kWeaponDepth)));
            glDrawArrays(GL_TRIANGLES, dynamic + glow, weapon);
        }
        use_world_program(kFaceted);
        set_view_projection(world_depth);
        draw_map(world_depth);
        // The map is most of the frame's pixels.
        glFlush();
        use_world_program(kSmooth);
        set_view_projection(world_depth);
        glBindVertexArray(frame_buffer.array);
        if (dynamic) glDrawArrays(GL_TRIANGLES, 0, dynamic);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // fireballs seen from inside
        draw_shadows(dynamic + glow + weapon);
        if (glow) {
            // Fire adds light to what is behind it and hides nothing.
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glDrawArrays(GL_TRIANGLES, dynamic, glow);
            glDisable(GL_BLEND);
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    // The map with its pieces nearest first and those out of view left out.
    void draw_map(const glm::mat4& depth) {
        visible_near_first(map_pieces, static_cast<std::uint32_t>(map_buffer.count),
                           depth * frame.camera.projection * frame.camera.view, frame.camera.eye, map_order);
        glBindVertexArray(map_buffer.array);
        if (map_order.empty()) return;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(map_order.size() * sizeof(std::uint32_t)),
                     map_order.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(map_order.size()), GL_UNSIGNED_INT, nullptr);
    }

    // Blob shadows darken what lies under them (the ground, a box's top);
    // they fade into the fog toward white, as a multiplier must.
    void draw_shadows(GLint first) {
        const auto count = static_cast<GLsizei>(frame.shadows.size());
        if (!count) return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_ZERO, GL_SRC_COLOR);
        set(world_uniforms()[kWorldFog], glm::vec3(1));
        glDrawArrays(GL_TRIANGLES, first, count);
        set(world_uniforms()[kWorldFog], frame.look.fog_colour);
        glDisable(GL_BLEND);
    }

    void draw_hurt_edge() {
        if (frame.hurt <= 0) return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(hurt_program);
        glUniform1f(hurt_uniform, frame.hurt);
        glBindVertexArray(empty_array);
        glDrawArrays(GL_TRIANGLES, 0, world_shaders::kHurtVertices);
    }

    // Draws straight into the target when its depth buffer is fine enough
    // for the weapon's share of the range and the view fills the box pixel
    // for pixel; else in the renderer's own target at the view's size, then
    // copies the picture into the box (stretched, when drawn coarser).
    void draw(const std::shared_ptr<const combat::LevelMap>& next_map, const ViewTarget& out) {
        const int w = frame.camera.width, h = frame.camera.height;
        upload_map(next_map);
        upload_frame();
        const bool full_size = w == out.width && h == out.height;
        const bool direct = out.deep_depth && full_size;
        if (direct) {
            // Only the box's own depth is cleared and drawn.
            glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
            glViewport(out.x, out.y, w, h);
            glEnable(GL_SCISSOR_TEST);
            glScissor(out.x, out.y, w, h);
        } else {
            if (!target.resize(w, h)) return leave_state(out);
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glViewport(0, 0, w, h);
            glDisable(GL_SCISSOR_TEST);
        }
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        if (!direct || !out.depth_cleared) glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        draw_solids();
        draw_hurt_edge();

        if (full_size && !direct) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out.framebuffer);
            glBlitFramebuffer(0, 0, w, h, out.x, out.y, out.x + w, out.y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        } else if (!full_size) {
            stretch_into(out);
        }
        leave_state(out);
    }

    // The coarse view in the target, stretched over the box with linear
    // filtering, by a draw rather than a scaling blit: a software
    // rasteriser's blit filters each pixel on a slow general path that
    // costs more than drawing the whole view.
    void stretch_into(const ViewTarget& out) {
        leave_state(out);  // the box bound, no depth test
        glDisable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, target.colour);
        glUseProgram(stretch_program);
        glBindVertexArray(empty_array);
        glDrawArrays(GL_TRIANGLES, 0, world_shaders::kStretchVertices);
    }

    static void leave_state(const ViewTarget& out) {
        glBindFramebuffer(GL_FRAMEBUFFER, out.framebuffer);
        glViewport(out.x, out.y, out.width, out.height);
        glEnable(GL_SCISSOR_TEST);
        glScissor(out.x, out.y, out.width, out.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(0);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
};

WorldRenderer::WorldRenderer() : impl_(std::make_unique<Impl>()) {}
WorldRenderer::~WorldRenderer() = default;

bool WorldRenderer::init(std::string* error) { return impl_->ready || impl_->init(error); }

bool WorldRenderer::has_world(engine::World& world) const { return active_map(world) != nullptr; }

void WorldRenderer::draw(engine::World& world, const ViewTarget& target, StepPhase phase) {
    if (impl_->ready) draw(read_world(world), target, phase);
}

void WorldRenderer::draw(const WorldState& state, const ViewTarget& target, StepPhase phase) {
    if (!impl_->ready || !state.map || target.width <= 0 || target.height <= 0) return;
    Impl& r = *impl_;
    const combat::CombatView& shown = r.blend.blend(state.combat, phase);
    // The view's own size: the box's, or a share of it on each axis.
    const double scale = !(target.scale > 0) || target.scale >= 1 ? 1.0 : std::max(target.scale, 0.05);
    const int width = std::max(1, static_cast<int>(std::lround(target.width * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(target.height * scale)));
    describe_world(*state.map, shown, state.pickups, state.seconds, width, height, r.frame, state.field_of_view);
    r.flash = r.flashes.light(shown, r.frame.camera, state.seconds);
    r.draw(state.map, target);
}

}  // namespace client
