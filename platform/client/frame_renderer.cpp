#include "platform/client/frame_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/client/gl_api.h"

#include "platform/client/canvas_renderer.h"
#include "platform/client/world_renderer.h"

namespace client {

struct FrameRenderer::Impl {
    CanvasRenderer canvas;
    WorldRenderer world;
    GLuint fbo = 0, color = 0, depth = 0;
    // Whether the framebuffer drawn in has a depth buffer of 24 bits or
    // more, asked once (the window's when it is bound at init).
    bool deep_depth = false;

    // Runs before the two renderers are destroyed, and all of them delete GL objects, so the
    // context has to be current still.
    ~Impl() { drop_offscreen(); }

    void drop_offscreen() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (color) glDeleteRenderbuffers(1, &color);
        if (depth) glDeleteRenderbuffers(1, &depth);
        // Back to zero, so a second call deletes nothing and rendering goes to the window again.
        fbo = color = depth = 0;
    }

    // The depth bits of the window's own framebuffer (bound as 0), none
    // when it has no depth buffer.
    static GLint window_depth_bits() {
        // Leaves framebuffer 0 bound. The size is asked only when a depth buffer exists, since GL
        // reports an error for that query on an absent attachment.
        GLint type = GL_NONE, bits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &type);
        if (type == GL_NONE) return 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                              &bits);
        return bits;
    }
};

FrameRenderer::FrameRenderer() : impl_(std::make_unique<Impl>()) {}
FrameRenderer::~FrameRenderer() = default;

bool FrameRenderer::init(std::string* error) {
    // A window's depth this fine lets the 3D view draw in it directly.
    constexpr GLint kDeepDepthBits = 24;
    // Replaces whatever deep_depth held, so use_offscreen has to come after init for its own value
    // to last.
    impl_->deep_depth = Impl::window_depth_bits() >= kDeepDepthBits;
    return impl_->world.init(error) && impl_->canvas.init(error);
}

// Can be called again for another size: the old buffers are dropped first. On failure everything
// is released and the window is the target again. The size given here should be the one later
// passed to render and read_pixels.
bool FrameRenderer::use_offscreen(int width, int height, std::string* error) {
    Impl& i = *impl_;
    i.drop_offscreen();
    glGenFramebuffers(1, &i.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, i.fbo);
    glGenRenderbuffers(1, &i.color);
    glBindRenderbuffer(GL_RENDERBUFFER, i.color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, i.color);
    glGenRenderbuffers(1, &i.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, i.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, i.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
                            " is incomplete";
        i.drop_offscreen();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    i.deep_depth = true;  // its depth has 24 bits
    return true;
}

bool FrameRenderer::has_world(engine::World& world) const { return impl_->world.has_world(world); }

void FrameRenderer::render(engine::World& world, const CanvasFrame& canvas, int framebuffer_width,
                           int framebuffer_height, StepPhase phase, double world_scale) {
    const Viewport vp = letterbox(framebuffer_width, framebuffer_height);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->fbo);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebuffer_width, framebuffer_height);
    const int gl_y = framebuffer_height - vp.y - vp.h;
    // The canvas reaches past the picture's sides on a wide screen.
    const int reach_left = static_cast<int>(std::lround(canvas.reach_left * vp.scale()));
    const int reach_right = static_cast<int>(std::lround(canvas.reach_right * vp.scale()));
    const int canvas_x = vp.x - reach_left, canvas_w = vp.w + reach_left + reach_right;
    // Every clear writes each pixel once more (a software rasteriser's
    // memset): with no bars, the canvas's ground and the depth go in one.
    const bool no_bars = vp.x == 0 && vp.y == 0 && vp.w == framebuffer_width && vp.h == framebuffer_height;
    if (!no_bars) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The canvas's own ground, inside the letterbox and its reach only.
        glEnable(GL_SCISSOR_TEST);
        glScissor(canvas_x, gl_y, canvas_w, vp.h);
    }
    glClearColor(static_cast<float>(canvas.clear.r), static_cast<float>(canvas.clear.g),
                 static_cast<float>(canvas.clear.b), 1);
    glClear(no_bars ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, gl_y, vp.w, vp.h);
    glViewport(vp.x, gl_y, vp.w, vp.h);
    if (impl_->world.has_world(world))
        impl_->world.draw(world, ViewTarget{impl_->fbo, vp.x, gl_y, vp.w, vp.h, impl_->deep_depth, true, world_scale},
                          phase);
    glScissor(canvas_x, gl_y, canvas_w, vp.h);
    impl_->canvas.draw(canvas, vp, framebuffer_height);
    glDisable(GL_SCISSOR_TEST);
}

std::vector<std::uint8_t> FrameRenderer::read_pixels(int width, int height) const {
    std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<std::uint8_t> rows(bottom_up.size());
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first, so the rows are copied in reverse: with a height of 3, row
    // 0 of the result comes from row 2.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottom_up.data() + static_cast<std::size_t>(height - 1 - y) * stride, stride,
                    rows.data() + static_cast<std::size_t>(y) * stride);
    return rows;
}

}  // namespace client
