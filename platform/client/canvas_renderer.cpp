#include "platform/client/canvas_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/client/gl_api.h"
#include "platform/client/glyph_atlas.h"

namespace client {

namespace {

// A text is set no wider than this share of its box.
constexpr double kTextFitShare = 0.96;
// text_pixels stops shrinking here, so a long text in a narrow box can still end up wider than the
// box.
constexpr int kSmallestTextPixels = 6;

// Colours are premultiplied by their alpha here, and every pass blends
// with (one, one minus alpha): the same picture as blending by the source's
// alpha, and the colour, the same at a quad's six vertices, is taken flat
// from one of them instead of interpolated at every pixel.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_size;  // the whole shape's width and height in pixels
uniform vec2 u_canvas;  // the canvas units the viewport spans
uniform float u_left;   // the canvas x at the viewport's left edge
out vec2 v_uv;
flat out vec4 v_color;
out vec2 v_size;
void main() {
    gl_Position = vec4((a_pos.x - u_left) / u_canvas.x * 2.0 - 1.0, 1.0 - a_pos.y / u_canvas.y * 2.0, 0.0, 1.0);
    v_uv = a_uv;
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_size = a_size;
}
)";

// Plain rectangles: most of the canvas's pixels, so they cost one move.
constexpr const char* kFlatFragment = R"(
in vec2 v_uv;
flat in vec4 v_color;
in vec2 v_size;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// Glyphs: the atlas's coverage scales the colour.
constexpr const char* kTextFragment = R"(
in vec2 v_uv;
flat in vec4 v_color;
in vec2 v_size;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() { o_color = v_color * texture(u_atlas, v_uv).r; }
)";

// Rounded rectangles, ellipses, stars and rings by signed distance in
// pixels, so that every edge is smooth at any scale. Each shape is a
// program of its own (SHAPE is the shape's number): a software rasteriser
// runs every branch of a shader for each pixel, and the star's is long.
constexpr const char* kShapeFragment = R"(
in vec2 v_uv;
flat in vec4 v_color;
in vec2 v_size;
out vec4 o_color;
float star5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
void main() {
    vec2 size = v_size;
    float half_min = 0.5 * min(size.x, size.y);
#if SHAPE == 1
    vec2 p = (v_uv - 0.5) * size;
    float r = min(12.0, half_min * 0.5);
    vec2 q = abs(p) - (0.5 * size - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
#elif SHAPE == 2
    vec2 q = (v_uv - 0.5) * 2.0;
    float d = (length(q) - 1.0) * half_min;
#elif SHAPE == 3
    vec2 q = vec2(v_uv.x * 2.0 - 1.0, 1.0 - v_uv.y * 2.0);
    float d = star5(q * 1.05, 1.0, 0.45) * half_min;
#else
    vec2 q = (v_uv - 0.5) * 2.0;
    float d = (abs(length(q) - 0.86) - 0.14) * half_min;
#endif
    o_color = v_color * clamp(0.5 - d, 0.0, 1.0);
}
)";

struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float w, h;
};

// Opaque plain rectangles take the flat program without blending: a
// software rasteriser then writes their pixels without reading the ones
// beneath (alpha 1 blends to the same colour). The shapes' passes are in
// the order of their numbers.
enum Pass : int { kFlat, kText, kRounded, kEllipse, kStar, kRing, kPasses, kOpaque = kPasses };

int program_of(Pass pass) { return pass == kOpaque ? kFlat : pass; }

Pass pass_of(Shape shape) {
    switch (shape) {
        case Shape::RoundedRect: return kRounded;
        case Shape::Ellipse: return kEllipse;
        case Shape::Star: return kStar;
        case Shape::Ring: return kRing;
        case Shape::Rect: break;
    }
    return kFlat;
}

}  // namespace

struct CanvasRenderer::Impl {
    GLuint programs[kPasses] = {};
    double spanned_left = 0, spanned_width = engine::kCanvasWidth;
    GLuint vao = 0, vbo = 0, atlas_texture = 0;
    GlyphAtlas atlas;
    // The whole frame's vertices, uploaded once: a buffer rewritten between
    // draws would make a software rasteriser finish every earlier draw first.
    std::vector<Vertex> batch;
    struct Range {
        GLint first;
        GLsizei count;
        Pass pass;
    };
    std::vector<Range> ranges;
    // The frame's quads gathered into layers of one pass each, drawn in
    // order: a quad joins the latest layer of its pass that nothing it
    // overlaps is drawn after, so that a frame takes a few draws and
    // program changes (each costs a software rasteriser dearly) while
    // every overlap keeps its order. Kept across frames for their memory.
    struct Box {
        float x0, y0, x1, y1;
        bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
        void add(const Box& o) {
            x0 = std::min(x0, o.x0);
            y0 = std::min(y0, o.y0);
            x1 = std::max(x1, o.x1);
            y1 = std::max(y1, o.y1);
        }
    };
    struct Layer {
        Pass pass = kFlat;
        Box bounds{};
        std::vector<Box> boxes;
        std::vector<Vertex> vertices;
    };
    std::vector<Layer> layers;
    std::size_t layers_used = 0;

    // Names stay zero until they are created, so this also cleans up after an init that stopped
    // half way. The GL context has to be current when it runs.
    ~Impl() {
        if (atlas_texture) glDeleteTextures(1, &atlas_texture);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (vao) glDeleteVertexArrays(1, &vao);
        for (const GLuint p : programs)
            if (p) glDeleteProgram(p);
    }

    bool init(std::string* error) {
        if (!atlas.load(font_directory(), error)) return false;
        for (int pass = 0; pass < kPasses; ++pass) {
            const std::string fragment =
                pass == kFlat ? kFlatFragment
                : pass == kText
                    ? kTextFragment
                    : "#define SHAPE " + std::to_string(pass - kRounded + static_cast<int>(Shape::RoundedRect)) + "\n" +
                          kShapeFragment;
            programs[pass] = gl::link_program("canvas", kVertexShader, fragment, error);
            if (!programs[pass]) return false;
            glUseProgram(programs[pass]);
            glUniform2f(gl::uniform(programs[pass], "u_canvas"), static_cast<float>(engine::kCanvasWidth),
                        static_cast<float>(engine::kCanvasHeight));
        }
        glUseProgram(programs[kText]);
        glUniform1i(gl::uniform(programs[kText], "u_atlas"), 0);
        glUseProgram(0);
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
        attribute(3, 2, offsetof(Vertex, w));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glGenTextures(1, &atlas_texture);
        glBindTexture(GL_TEXTURE_2D, atlas_texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kSize, GlyphAtlas::kSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        int first = 0, end = 0;
        atlas.take_changed_rows(first, end);
        // Glyphs are drawn at the pixel size they were set at: nearest
        // sampling keeps them sharp.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        return true;
    }

    // The layer a quad of the pass covering `box` is drawn in.
    Layer& layer_for(Pass pass, const Box& box) {
        std::size_t after = 0;  // the layers before this one are all drawn before the quad
        for (std::size_t i = layers_used; i-- > 0;) {
            const Layer& l = layers[i];
            if (l.bounds.overlaps(box) &&
                std::any_of(l.boxes.begin(), l.boxes.end(), [&](const Box& b) { return b.overlaps(box); })) {
                after = i;
                break;
            }
        }
        for (std::size_t i = layers_used; i-- > after;)
            if (layers[i].pass == pass) return layers[i];
        if (layers_used == layers.size()) layers.emplace_back();
        Layer& fresh = layers[layers_used++];
        fresh.pass = pass;
        fresh.bounds = box;
        fresh.boxes.clear();
        fresh.vertices.clear();
        return fresh;
    }

    // Pixels of the given canvas-unit rectangle in that pass; w and h are
    // the whole shape's size in pixels, which its distance field needs.
    void push(Pass pass, float x0, float y0, float x1, float y1, const engine::Color& c, float w, float h,
              float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
        const Box box{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        if (box.x0 >= box.x1 || box.y0 >= box.y1) return;  // covers no pixel
        if (pass == kFlat && c.a >= 1) pass = kOpaque;
        Layer& layer = layer_for(pass, box);
        layer.bounds.add(box);
        layer.boxes.push_back(box);
        const auto r = static_cast<float>(c.r), g = static_cast<float>(c.g), b = static_cast<float>(c.b),
                   a = static_cast<float>(c.a);
        std::vector<Vertex>& out = layer.vertices;
        out.push_back({x0, y0, u0, v0, r, g, b, a, w, h});
        out.push_back({x1, y0, u1, v0, r, g, b, a, w, h});
        out.push_back({x1, y1, u1, v1, r, g, b, a, w, h});
        out.push_back({x0, y0, u0, v0, r, g, b, a, w, h});
        out.push_back({x1, y1, u1, v1, r, g, b, a, w, h});
        out.push_back({x0, y1, u0, v1, r, g, b, a, w, h});
    }

    // The layers one after another in the upload, a range each.
    void gather_layers() {
        batch.clear();
        ranges.clear();
        for (std::size_t i = 0; i < layers_used; ++i) {
            const Layer& l = layers[i];
            ranges.push_back({static_cast<GLint>(batch.size()), static_cast<GLsizei>(l.vertices.size()), l.pass});
            batch.insert(batch.end(), l.vertices.begin(), l.vertices.end());
        }
    }

    // The pixel size a text is set at: its own, or smaller so that it fits
    // its box's width.
    int text_pixels(const DrawItem& item, double scale, float& width) {
        // Size 20 at scale 1.5 starts at 30 pixels. In a box 100 units wide the room is 100 * 1.5
        // * 0.96 = 144 pixels; if the text measures 200, the next try is 30 * 144 / 200 = 21.6,
        // cut to 21. Widths need not shrink in exact proportion, so each try is measured again,
        // and px - 1 makes sure that every round gets smaller. A box without width skips the
        // fitting.
        int px = std::max(kSmallestTextPixels, static_cast<int>(std::lround(item.text_size * scale)));
        width = atlas.width(item.text, px, item.bold);
        const double room = item.rect.w * scale * kTextFitShare;
        while (item.rect.w > 0 && width > room && px > kSmallestTextPixels) {
            px = std::max(kSmallestTextPixels, std::min(px - 1, static_cast<int>(px * room / width)));
            width = atlas.width(item.text, px, item.bold);
        }
        return px;
    }

    // Where the text's line starts, in pixels: centred in its box, on whole pixels.
    void text_origin(const DrawItem& item, double scale, int px, float width, float& left, float& top) {
        const GlyphAtlas::LineMetrics m = atlas.metrics(px, item.bold);
        // With x 10, width 100, scale 2 and a text 50 pixels wide, left is 20 + (200 - 50) / 2 =
        // 95. A text wider than its box gets a negative half and sticks out equally on both sides.
        left = static_cast<float>(std::round(item.rect.x * scale + (item.rect.w * scale - width) / 2));
        top = static_cast<float>(std::round(item.rect.y * scale + (item.rect.h * scale - (m.ascent + m.descent)) / 2));
    }

    void text(const DrawItem& item, double scale) {
        float width = 0, left = 0, top = 0;
        const int px = text_pixels(item, scale, width);
        text_origin(item, scale, px, width, left, top);
        const float baseline = top + atlas.metrics(px, item.bold).ascent;
        const auto to_canvas = static_cast<float>(1 / scale);
        atlas.lay_out(item.text, px, item.bold, [&](const GlyphAtlas::Glyph& g, float pen) {
            if (g.x1 <= g.x0) return;
            const float x = left + std::round(pen);
            push(kText, (x + g.x0) * to_canvas, (baseline + g.y0) * to_canvas, (x + g.x1) * to_canvas,
                 (baseline + g.y1) * to_canvas, item.color, 0, 0, g.u0, g.v0, g.u1, g.v1);
        });
    }

    void describe(const CanvasFrame& frame, double scale) {
        layers_used = 0;
        for (const DrawItem& item : frame.items) {
            if (item.kind == DrawItem::Kind::Text) {
                text(item, scale);
                continue;
            }
            if (item.shape == Shape::RoundedRect) {
                rounded_rect(item, scale);
                continue;
            }
            const auto x0 = static_cast<float>(item.rect.x), y0 = static_cast<float>(item.rect.y);
            const auto x1 = static_cast<float>(item.rect.x + item.rect.w), y1 = static_cast<float>(item.rect.y + item.rect.h);
            push(pass_of(item.shape), x0, y0, x1, y1, item.color,
                 static_cast<float>(item.rect.w * scale), static_cast<float>(item.rect.h * scale));
        }
        gather_layers();
    }

    // A rounded rectangle (the HUD's pills and panels) is mostly flat: its
    // corners go through the distance shader, each a corner-sized piece of
    // the whole shape, and the rest is three flat rectangles. The corner's
    // radius is the shader's own: min(12, a quarter of the shorter side),
    // in pixels.
    void rounded_rect(const DrawItem& item, double scale) {
        const engine::Rect& r = item.rect;
        const auto w = static_cast<float>(r.w * scale), h = static_cast<float>(r.h * scale);
        const float radius_px = std::min(12.0f, 0.25f * std::min(w, h));
        // A pixel's margin past the radius keeps the antialiased edge in the corner pieces.
        const float corner = std::min((radius_px + 1) / static_cast<float>(scale), static_cast<float>(std::min(r.w, r.h) / 2));
        const auto x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
        const auto x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
        const float cu = corner / static_cast<float>(r.w), cv = corner / static_cast<float>(r.h);
        push(kRounded, x0, y0, x0 + corner, y0 + corner, item.color, w, h, 0, 0, cu, cv);
        push(kRounded, x1 - corner, y0, x1, y0 + corner, item.color, w, h, 1 - cu, 0, 1, cv);
        push(kRounded, x0, y1 - corner, x0 + corner, y1, item.color, w, h, 0, 1 - cv, cu, 1);
        push(kRounded, x1 - corner, y1 - corner, x1, y1, item.color, w, h, 1 - cu, 1 - cv, 1, 1);
        push(kFlat, x0 + corner, y0, x1 - corner, y1, item.color, w, h);
        push(kFlat, x0, y0 + corner, x0 + corner, y1 - corner, item.color, w, h);
        push(kFlat, x1 - corner, y0 + corner, x1, y1 - corner, item.color, w, h);
    }

    void upload_atlas() {
        int first = 0, end = 0;
        // The changed rows run from first up to but not including end. Full rows are sent, so the
        // source is simply the bitmap moved on by first rows of kSize bytes.
        atlas.take_changed_rows(first, end);
        if (end <= first) return;
        glBindTexture(GL_TEXTURE_2D, atlas_texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, GlyphAtlas::kSize, end - first, GL_RED, GL_UNSIGNED_BYTE,
                        atlas.pixels() + static_cast<std::size_t>(first) * GlyphAtlas::kSize);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }

    // The viewport over the picture and the reach beside it that the frame
    // draws into, and the canvas units it spans.
    void span(const CanvasFrame& frame, const Viewport& vp, int framebuffer_height) {
        const double scale = vp.scale();
        const int left = static_cast<int>(std::lround(frame.reach_left * scale));
        const int right = static_cast<int>(std::lround(frame.reach_right * scale));
        glViewport(vp.x - left, framebuffer_height - vp.y - vp.h, vp.w + left + right, vp.h);
        const double left_units = left / scale, width_units = (vp.w + left + right) / scale;
        if (left_units == spanned_left && width_units == spanned_width) return;
        spanned_left = left_units;
        spanned_width = width_units;
        for (const GLuint program : programs) {
            glUseProgram(program);
            glUniform2f(gl::uniform(program, "u_canvas"), static_cast<float>(width_units),
                        static_cast<float>(engine::kCanvasHeight));
            glUniform1f(gl::uniform(program, "u_left"), static_cast<float>(-left_units));
        }
    }

    void draw(const CanvasFrame& frame, const Viewport& vp, int framebuffer_height) {
        const double scale = vp.scale();
        const std::uint64_t generation = atlas.generation();
        describe(frame, scale);
        // A full atlas started again mid-frame: the glyphs set before it are stale.
        if (atlas.generation() != generation) describe(frame, scale);
        span(frame, vp, framebuffer_height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        upload_atlas();
        glBindTexture(GL_TEXTURE_2D, atlas_texture);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Vertex)), batch.data(),
                     GL_STREAM_DRAW);
        int in_use = -1;
        bool blending = true;
        for (const Range& r : ranges) {
            if (program_of(r.pass) != in_use) glUseProgram(programs[in_use = program_of(r.pass)]);
            if ((r.pass != kOpaque) != blending) {
                blending = !blending;
                if (blending) glEnable(GL_BLEND);
                else glDisable(GL_BLEND);
            }
            glDrawArrays(GL_TRIANGLES, r.first, r.count);
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
    }
};

CanvasRenderer::CanvasRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
CanvasRenderer::~CanvasRenderer() = default;

bool CanvasRenderer::init(std::string* error) { return impl_->init(error); }

void CanvasRenderer::draw(const CanvasFrame& frame, const Viewport& viewport, int framebuffer_height) {
    impl_->draw(frame, viewport, framebuffer_height);
}

}  // namespace client
