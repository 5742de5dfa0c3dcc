#pragma once

// The OpenGL the renderers speak: the calls OpenGL 3.3 core and OpenGL ES
// 3.0 (WebGL2) have in common. The desktop loads them through libepoxy; a
// browser back end gets them from its GLES3 headers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <array>
#include <cstddef>
#include <string>

namespace client::gl {

// Whether the current context is OpenGL ES (WebGL2 included).
bool is_es();

// The first lines of every shader for the current context: its GLSL
// version and, on ES, the default precisions.
const char* shader_prelude();

// Compiles and links a program from the two shaders' bodies (written
// without a #version line; the prelude goes first). `what` names the
// program in the error. 0 with the compiler's log in `error` on failure.
GLuint link_program(const char* what, const std::string& vertex_body, const std::string& fragment_body,
                    std::string* error);

// A uniform's location, looked up once after linking.
GLint uniform(GLuint program, const char* name);

// A program's uniforms by index into a table of their names, their
// locations looked up once after linking.
template <std::size_t N>
class Uniforms {
public:
    using Names = std::array<const char*, N>;
    void find(GLuint program, const Names& names) {
        for (std::size_t i = 0; i < N; ++i) at_[i] = uniform(program, names[i]);
    }
    GLint operator[](std::size_t i) const { return at_[i]; }

private:
    std::array<GLint, N> at_{};
};

}  // namespace client::gl
