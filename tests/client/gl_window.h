#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/client/gl_debug.h"
#include "tests/client/library_leaks_ignored.h"

namespace client_test {

// A hidden SDL window with an OpenGL 3.3 core context (or OpenGL ES 3.0,
// as a browser's WebGL2 is) and an offscreen colour target of the asked size
// bound for drawing. The context is a debug one: its GL errors are counted
// (client::gl::error_count). `error` says why there is none (no display, no
// such GL).
class GlWindow {
public:
    enum class Api { Core33, Es30 };
    GlWindow(int width, int height, Api api = Api::Core33) : width_(width), height_(height) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) {
            error_ = "no display (DISPLAY is unset); run under Xvfb";
            return;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error_ = std::string("no video: ") + SDL_GetError();
            return;
        }
        video_ = true;
        SDL_GL_ResetAttributes();  // a context asked for before leaves its attributes behind
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, api == Api::Es30 ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            api == Api::Es30 ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_DEBUG_FLAG);
        window_ = SDL_CreateWindow("world test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_) context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error_ = std::string(api == Api::Es30 ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") +
                     SDL_GetError();
            return;
        }
        if (!client::gl::watch_errors()) {
            error_ = "the context reports no GL errors (no KHR_debug)";
            return;
        }
        SDL_GL_SetSwapInterval(0);
        glGenRenderbuffers(1, &colour_);
        glBindRenderbuffer(GL_RENDERBUFFER, colour_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenFramebuffers(1, &framebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) error_ = "offscreen target incomplete";
    }
    ~GlWindow() {
        if (context_) {
            glDeleteFramebuffers(1, &framebuffer_);
            glDeleteRenderbuffers(1, &colour_);
            SDL_GL_DeleteContext(context_);
        }
        if (window_) SDL_DestroyWindow(window_);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool ready() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The target's pixels, RGBA, bottom row first (as OpenGL reads them).
    std::vector<std::uint32_t> read_pixels() const {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_ * height_));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    void bind_target() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }
    GLuint target() const { return framebuffer_; }

private:
    [[maybe_unused]] LibraryLeaksIgnored leaks_ignored_;  // first: outlives everything GL below
    int width_, height_;
    std::string error_;
    bool video_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint framebuffer_ = 0, colour_ = 0;
};

}  // namespace client_test
