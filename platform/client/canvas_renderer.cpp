#include "platform/client/canvas_renderer.h"

#include <SDL2/SDL_ttf.h>
#include <epoxy/gl.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/client/font_files.h"

namespace client {

namespace {

// Texts not drawn for this many frames give their textures back.
constexpr std::uint64_t kTextKeepFrames = 120;

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec3 a_shape;  // shape, width and height in pixels
uniform vec2 u_canvas;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_shape;
void main() {
    gl_Position = vec4(a_pos.x / u_canvas.x * 2.0 - 1.0, 1.0 - a_pos.y / u_canvas.y * 2.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
}
)";

// Shapes by signed distance in pixels, so that every edge is smooth at any scale.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in vec3 v_shape;
uniform sampler2D u_text;
out vec4 o_color;
float star5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
void main() {
    int shape = int(v_shape.x + 0.5);
    if (shape == 5) {
        o_color = vec4(v_color.rgb, v_color.a * texture(u_text, v_uv).a);
        return;
    }
    vec2 size = v_shape.yz;
    vec2 p = (v_uv - 0.5) * size;
    float half_min = 0.5 * min(size.x, size.y);
    float d = -1.0;
    if (shape == 1) {
        float r = min(12.0, half_min * 0.5);
        vec2 q = abs(p) - (0.5 * size - vec2(r));
        d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    } else if (shape == 2) {
        vec2 q = (v_uv - 0.5) * 2.0;
        d = (length(q) - 1.0) * half_min;
    } else if (shape == 3) {
        vec2 q = vec2(v_uv.x * 2.0 - 1.0, 1.0 - v_uv.y * 2.0);
        d = star5(q * 1.05, 1.0, 0.45) * half_min;
    } else if (shape == 4) {
        vec2 q = (v_uv - 0.5) * 2.0;
        d = (abs(length(q) - 0.86) - 0.14) * half_min;
    }
    float coverage = shape == 0 ? 1.0 : clamp(0.5 - d, 0.0, 1.0);
    o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float shape, w, h;
};

GLuint compile(GLenum kind, const char* source, std::string* error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("canvas shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

struct TextTexture {
    GLuint texture = 0;
    int w = 0, h = 0;
    std::uint64_t last_used = 0;
};

}  // namespace

struct CanvasRenderer::Impl {
    GLuint program = 0;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLint u_canvas = -1, u_text = -1;
    // The whole frame's vertices, uploaded once: a buffer rewritten between
    // draws would make a software rasteriser finish every earlier draw first.
    std::vector<Vertex> batch;
    struct Range {
        GLint first;
        GLsizei count;
        GLuint texture;  // 0: shapes only
    };
    std::vector<Range> ranges;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::map<std::tuple<std::string, int, bool>, TextTexture> texts;
    std::uint64_t frame = 0;

    ~Impl() {
        for (auto& [key, t] : texts) glDeleteTextures(1, &t.texture);
        for (auto& [key, font] : fonts) TTF_CloseFont(font);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        if (program) glDeleteProgram(program);
    }

    bool init(std::string* error) {
        const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
        const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
        if (!vs || !fs) return false;
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            if (error) *error = "canvas shader: the program does not link";
            return false;
        }
        u_canvas = glGetUniformLocation(program, "u_canvas");
        u_text = glGetUniformLocation(program, "u_text");
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        const auto attribute = [](GLuint index, GLint count, std::size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offset));
        };
        attribute(0, 2, offsetof(Vertex, x));
        attribute(1, 2, offsetof(Vertex, u));
        attribute(2, 4, offsetof(Vertex, r));
        attribute(3, 3, offsetof(Vertex, shape));
        glBindVertexArray(0);
        if (!font(24, false) || !font(24, true)) {
            if (error) *error = std::string("the DejaVu fonts (fonts-dejavu-core) cannot be opened: ") + TTF_GetError();
            return false;
        }
        return true;
    }

    TTF_Font* font(int px, bool bold) {
        auto [it, fresh] = fonts.try_emplace({px, bold}, nullptr);
        if (fresh) it->second = TTF_OpenFont(font_file(bold).c_str(), px);
        return it->second;
    }

    void push(const engine::Rect& r, const engine::Color& c, float shape, double scale, float u0 = 0, float v0 = 0,
              float u1 = 1, float v1 = 1) {
        const float w = static_cast<float>(r.w * scale), h = static_cast<float>(r.h * scale);
        const auto vertex = [&](double x, double y, float u, float v) {
            batch.push_back({static_cast<float>(x), static_cast<float>(y), u, v, static_cast<float>(c.r),
                             static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a), shape, w, h});
        };
        vertex(r.x, r.y, u0, v0);
        vertex(r.x + r.w, r.y, u1, v0);
        vertex(r.x + r.w, r.y + r.h, u1, v1);
        vertex(r.x, r.y, u0, v0);
        vertex(r.x + r.w, r.y + r.h, u1, v1);
        vertex(r.x, r.y + r.h, u0, v1);
    }

    // Extends the last range when it uses the same texture.
    void add_range(GLint first, GLuint texture) {
        const auto count = static_cast<GLsizei>(batch.size()) - first;
        if (count <= 0) return;
        if (!ranges.empty() && ranges.back().texture == texture && ranges.back().first + ranges.back().count == first)
            ranges.back().count += count;
        else
            ranges.push_back({first, count, texture});
    }

    const TextTexture* text_texture(const DrawItem& item, int px) {
        auto [it, fresh] = texts.try_emplace({item.text, px, item.bold});
        TextTexture& t = it->second;
        t.last_used = frame;
        if (!fresh) return t.texture ? &t : nullptr;
        TTF_Font* f = font(px, item.bold);
        if (!f) return nullptr;
        SDL_Surface* set = TTF_RenderUTF8_Blended(f, item.text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!set) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(set, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(set);
        if (!rgba) return nullptr;
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        t.w = rgba->w;
        t.h = rgba->h;
        SDL_FreeSurface(rgba);
        return &t;
    }

    void text(const DrawItem& item, double scale) {
        const int px = std::max(6, static_cast<int>(std::lround(item.text_size * scale)));
        const TextTexture* t = text_texture(item, px);
        if (!t) return;
        const double w = t->w / scale, h = t->h / scale;
        const engine::Rect at{std::round((item.rect.x + (item.rect.w - w) / 2) * scale) / scale,
                              std::round((item.rect.y + (item.rect.h - h) / 2) * scale) / scale, w, h};
        const auto first = static_cast<GLint>(batch.size());
        push(at, item.color, 5, scale);
        add_range(first, t->texture);
    }

    void forget_unused_texts() {
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.last_used > kTextKeepFrames) {
                glDeleteTextures(1, &it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    void draw(const CanvasFrame& frame_in, const Viewport& vp, int framebuffer_height) {
        ++frame;
        const double scale = vp.scale();
        glViewport(vp.x, framebuffer_height - vp.y - vp.h, vp.w, vp.h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(program);
        glUniform2f(u_canvas, static_cast<float>(engine::kCanvasWidth), static_cast<float>(engine::kCanvasHeight));
        glUniform1i(u_text, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        batch.clear();
        ranges.clear();
        for (const DrawItem& item : frame_in.items) {
            if (item.kind == DrawItem::Kind::Text) {
                text(item, scale);
                continue;
            }
            const auto first = static_cast<GLint>(batch.size());
            push(item.rect, item.color, static_cast<float>(item.shape), scale);
            add_range(first, 0);
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)), batch.data(),
                     GL_STREAM_DRAW);
        // Shapes never sample: they may keep whatever texture is bound.
        for (const Range& r : ranges) {
            if (r.texture) glBindTexture(GL_TEXTURE_2D, r.texture);
            glDrawArrays(GL_TRIANGLES, r.first, r.count);
        }
        glBindVertexArray(0);
        glUseProgram(0);
        forget_unused_texts();
    }
};

CanvasRenderer::CanvasRenderer() : impl_(std::make_unique<Impl>()) {}
CanvasRenderer::~CanvasRenderer() = default;

bool CanvasRenderer::init(std::string* error) { return impl_->init(error); }

void CanvasRenderer::draw(const CanvasFrame& frame, const Viewport& viewport, int framebuffer_height) {
    impl_->draw(frame, viewport, framebuffer_height);
}

}  // namespace client
