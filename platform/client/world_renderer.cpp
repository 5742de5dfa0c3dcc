#include "platform/client/world_renderer.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "platform/client/world_frame.h"
#include "platform/client/world_map_mesh.h"
#include "platform/client/world_shaders.h"

namespace client {

namespace {

// The share of the depth range kept for the weapon in view.
constexpr double kWeaponDepth = 0.05;
// A window's own depth buffer is drawn in directly from this many bits on
// (as fine as the offscreen target's); a coarser one would let far walls
// fight.
constexpr GLint kDirectDepthBits = 24;

GLuint compile(GLenum kind, const char* source, std::string* error) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error) *error = std::string("world shader does not compile: ") + log;
    glDeleteShader(shader);
    return 0;
}

GLuint link(const char* vertex_source, const char* fragment_source, std::string* error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_source, error);
    if (!vertex) return 0;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_source, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string("world shaders do not link: ") + log;
    glDeleteProgram(program);
    return 0;
}

// The sky's vertex shader with its grid size filled in (after #version).
std::string sky_vertex_source() {
    std::string source = world_shaders::kSkyVertex;
    const std::size_t line_end = source.find('\n') + 1;
    source.insert(line_end, "#define SKY_COLUMNS " + std::to_string(world_shaders::kSkyColumns) + "\n#define SKY_ROWS " +
                                std::to_string(world_shaders::kSkyRows) + "\n");
    return source;
}

void set(GLuint program, const char* name, glm::vec3 v) { glUniform3fv(glGetUniformLocation(program, name), 1, glm::value_ptr(v)); }
void set(GLuint program, const char* name, float v) { glUniform1f(glGetUniformLocation(program, name), v); }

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

    void resize(int w, int h) {
        if (framebuffer && w == width && h == height) return;
        destroy();
        width = w;
        height = h;
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    void destroy() {
        if (!framebuffer) return;
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &depth);
        glDeleteTextures(1, &colour);
        framebuffer = colour = depth = 0;
    }
};

}  // namespace

struct WorldRenderer::Impl {
    bool ready = false;
    GLuint world_program = 0, sky_program = 0, hurt_program = 0;
    GLuint empty_array = 0;  // full-screen triangles take no vertex data
    MeshBuffer map_buffer, frame_buffer;
    Target target;
    std::shared_ptr<const combat::LevelMap> map;  // what map_buffer holds
    int map_environment = 0;
    WorldFrame frame;

    ~Impl() {
        if (!ready) return;
        glDeleteProgram(world_program);
        glDeleteProgram(sky_program);
        glDeleteProgram(hurt_program);
        glDeleteVertexArrays(1, &empty_array);
        map_buffer.destroy();
        frame_buffer.destroy();
        target.destroy();
    }

    void upload_map(const std::shared_ptr<const combat::LevelMap>& next) {
        if (next == map && next->environment == map_environment) return;
        map = next;
        map_environment = next->environment;
        const WorldMesh mesh = map_mesh(*next, look_for_environment(next->environment));
        glBindBuffer(GL_ARRAY_BUFFER, map_buffer.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.size() * sizeof(WorldVertex)), mesh.data(), GL_STATIC_DRAW);
        map_buffer.count = static_cast<GLsizei>(mesh.size());
    }

    // The frame's meshes in one stream: dynamic, glow, sun, weapon.
    void upload_frame() {
        const std::size_t total = frame.dynamic.size() + frame.glow.size() + frame.sun.size() + frame.weapon.size();
        glBindBuffer(GL_ARRAY_BUFFER, frame_buffer.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(WorldVertex)), nullptr, GL_STREAM_DRAW);
        std::size_t offset = 0;
        for (const WorldMesh* mesh : {&frame.dynamic, &frame.glow, &frame.sun, &frame.weapon}) {
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(WorldVertex)),
                            static_cast<GLsizeiptr>(mesh->size() * sizeof(WorldVertex)), mesh->data());
            offset += mesh->size();
        }
    }

    void draw_sky() {
        const WorldLook& look = frame.look;
        const Camera& camera = frame.camera;
        glUseProgram(sky_program);
        set(sky_program, "u_right", glm::vec3(camera.eye_frame[0]));
        set(sky_program, "u_up", glm::vec3(camera.eye_frame[1]));
        set(sky_program, "u_ahead", glm::vec3(camera.eye_frame[2]));
        const float half_height = std::tan(glm::radians(camera.field_of_view) * 0.5f);
        const float aspect = static_cast<float>(camera.width) / static_cast<float>(camera.height);
        glUniform2f(glGetUniformLocation(sky_program, "u_half_extent"), half_height * aspect, half_height);
        set(sky_program, "u_sky_top", look.sky_top);
        set(sky_program, "u_sky_horizon", look.sky_horizon);
        set(sky_program, "u_fog_colour", look.fog_colour);
        set(sky_program, "u_to_sun", look.to_sun);
        set(sky_program, "u_sun", look.sun_colour);
        glBindVertexArray(empty_array);
        glDrawArrays(GL_TRIANGLES, 0, 6 * world_shaders::kSkyColumns * world_shaders::kSkyRows);
    }

    void use_world_program() {
        const WorldLook& look = frame.look;
        glUseProgram(world_program);
        const glm::mat4 view_projection = frame.camera.projection * frame.camera.view;
        glUniformMatrix4fv(glGetUniformLocation(world_program, "u_view_projection"), 1, GL_FALSE,
                           glm::value_ptr(view_projection));
        set(world_program, "u_to_sun", look.to_sun);
        set(world_program, "u_sun", look.sun_colour);
        set(world_program, "u_ambient", look.ambient);
        set(world_program, "u_fog_colour", look.fog_colour);
        set(world_program, "u_fog_density", look.fog_density);
    }

    // Nearest first where it is cheap, so that hidden pixels fail the depth
    // test before they are shaded: the weapon in a depth range of its own in
    // front of everything, then the map (boxes before ground), what moves,
    // and the sky only where nothing else is.
    void draw_solids() {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        // Every solid is wound counter-clockwise seen from outside in world
        // space; the view mirrors x (world x shows to the right), so on
        // screen the front faces turn clockwise.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
        use_world_program();
        const auto dynamic = static_cast<GLsizei>(frame.dynamic.size());
        const auto glow = static_cast<GLsizei>(frame.glow.size() + frame.sun.size());
        const auto weapon = static_cast<GLsizei>(frame.weapon.size());
        glBindVertexArray(frame_buffer.array);
        if (weapon) {
            // The weapon never sinks into a wall the eye stands against.
            glDepthRange(0, kWeaponDepth);
            glDrawArrays(GL_TRIANGLES, dynamic + glow, weapon);
        }
        glDepthRange(kWeaponDepth, 1);
        glBindVertexArray(map_buffer.array);
        glDrawArrays(GL_TRIANGLES, 0, map_buffer.count);
        glBindVertexArray(frame_buffer.array);
        if (dynamic) glDrawArrays(GL_TRIANGLES, 0, dynamic);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // the sky's triangle and fireballs seen from inside
        draw_sky();
        if (glow) {
            // Fire adds light to what is behind it and hides nothing.
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glUseProgram(world_program);
            glBindVertexArray(frame_buffer.array);
            glDrawArrays(GL_TRIANGLES, dynamic, glow);
            glDisable(GL_BLEND);
        }
        glDepthRange(0, 1);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
    }

    void draw_hurt_edge() {
        if (frame.hurt <= 0) return;
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(hurt_program);
        set(hurt_program, "u_hurt", frame.hurt);
        glBindVertexArray(empty_array);
        glDrawArrays(GL_TRIANGLES, 0, world_shaders::kHurtVertices);
    }

    // Draws straight into the caller's window when its framebuffer has a
    // depth buffer fine enough for the weapon's share of the range; else in
    // the target at its own size, then copies the picture into the caller's
    // viewport of the framebuffer they had bound.
    void draw(const std::shared_ptr<const combat::LevelMap>& next_map) {
        GLint bound_draw = 0, bound_read = 0, viewport[4] = {}, scissor_box[4] = {};
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound_draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &bound_read);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_box);
        const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
        const int w = frame.camera.width, h = frame.camera.height;
        upload_map(next_map);
        upload_frame();
        const bool direct = bound_draw == 0 && window_depth_bits() >= kDirectDepthBits;
        if (direct) {
            // Only the viewport's own depth is cleared and drawn.
            glViewport(viewport[0], viewport[1], w, h);
            glEnable(GL_SCISSOR_TEST);
            glScissor(viewport[0], viewport[1], w, h);
        } else {
            target.resize(w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
            glViewport(0, 0, w, h);
            glDisable(GL_SCISSOR_TEST);
        }
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        draw_solids();
        draw_hurt_edge();

        if (!direct) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound_draw));
            glBlitFramebuffer(0, 0, w, h, viewport[0], viewport[1], viewport[0] + w, viewport[1] + h,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound_read));
        }
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissor_box[0], scissor_box[1], scissor_box[2], scissor_box[3]);
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        leave_state();
    }

    // The depth bits of the window's own framebuffer (bound as 0), none
    // when it has no depth buffer.
    static GLint window_depth_bits() {
        GLint type = GL_NONE, bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &type);
        if (type == GL_NONE) return 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &bits);
        return bits;
    }

    static void leave_state() {
        glDisable(GL_DEPTH_TEST);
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

bool WorldRenderer::init(std::string* error) {
    Impl& r = *impl_;
    if (r.ready) return true;
    r.world_program = link(world_shaders::kWorldVertex, world_shaders::kWorldFragment, error);
    const std::string sky_vertex = sky_vertex_source();
    r.sky_program = link(sky_vertex.c_str(), world_shaders::kSkyFragment, error);
    r.hurt_program = link(world_shaders::kHurtVertex, world_shaders::kHurtFragment, error);
    if (!r.world_program || !r.sky_program || !r.hurt_program) {
        for (const GLuint program : {r.world_program, r.sky_program, r.hurt_program})
            if (program) glDeleteProgram(program);
        r.world_program = r.sky_program = r.hurt_program = 0;
        return false;
    }
    glGenVertexArrays(1, &r.empty_array);
    r.map_buffer.create();
    r.frame_buffer.create();
    r.ready = true;
    return true;
}

bool WorldRenderer::has_world(engine::World& world) const { return active_map(world) != nullptr; }

void WorldRenderer::draw(engine::World& world, int viewport_width, int viewport_height) {
    if (impl_->ready) draw(read_world(world), viewport_width, viewport_height);
}

void WorldRenderer::draw(const WorldState& state, int viewport_width, int viewport_height) {
    if (!impl_->ready || !state.map || viewport_width <= 0 || viewport_height <= 0) return;
    describe_world(*state.map, state.combat, state.pickups, state.seconds, viewport_width, viewport_height, impl_->frame,
                   state.field_of_view);
    impl_->draw(state.map);
}

}  // namespace client
