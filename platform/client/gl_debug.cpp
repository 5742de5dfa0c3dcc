/*
 * Collects the GL errors that the driver reports through a debug callback. Once watching has
 * started on the current context, each error raises a process-wide count, is printed to stderr and
 * replaces the last text.
 */
#include "platform/client/gl_debug.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/client/gl_api.h"

namespace client::gl {

namespace {

std::atomic<std::uint64_t> errors{0};
// Guards the last text; the count is atomic and needs no lock.
std::mutex last_mutex;
std::string last;

#ifndef __EMSCRIPTEN__
void GLAPIENTRY on_message(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message, const void*) {
    if (type != GL_DEBUG_TYPE_ERROR) return;
    ++errors;
    // A negative length means the message ends in a null character, so its length is measured
    // instead.
    const std::string text(message, length > 0 ? static_cast<std::size_t>(length) : std::char_traits<char>::length(message));
    std::fprintf(stderr, "GL error: %s\n", text.c_str());
    const std::lock_guard lock(last_mutex);
    last = text;
}
#endif

}  // namespace

bool watch_errors() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    // epoxy gives versions as major * 10 + minor: debug output is core from ES 3.2 (32) and
    // desktop 4.3 (43).
    const bool core = is_es() ? epoxy_gl_version() >= 32 : epoxy_gl_version() >= 43;
    if (!core && !epoxy_has_gl_extension("GL_KHR_debug")) return false;
    glEnable(GL_DEBUG_OUTPUT);
    // Makes the callback run inside the GL call at fault, so a debugger's stack shows it.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // Only errors: performance notes and the like are not faults. ES before
    // 3.2 names the extension's entry points with its suffix.
    if (is_es() && epoxy_gl_version() < 32) {
        glDebugMessageCallbackKHR(on_message, nullptr);
        glDebugMessageControlKHR(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
        glDebugMessageControlKHR(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    } else {
        glDebugMessageCallback(on_message, nullptr);
        // Everything is switched off first, then errors alone are switched back on; the reverse
        // order would silence them too.
        glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
        glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    }
    return true;
#endif
}

std::uint64_t error_count() { return errors.load(); }

std::string last_error() {
    const std::lock_guard lock(last_mutex);
    return last;
}

}  // namespace client::gl
