/*
 * Builds shader programs that work on both desktop OpenGL and OpenGL ES. Each shader body gets the
 * prelude of the current context, is compiled, and is linked into a program. A context must be
 * current for every call, and a failed build returns 0 after deleting the objects it made.
 */
#include "platform/client/gl_api.h"

namespace client::gl {

namespace {

constexpr const char* kDesktopPrelude = "#version 330 core\n";
// GLSL wants #version first, hence a prelude. ES fragment shaders have no default float precision,
// so one is declared here.
constexpr const char* kEsPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

GLuint compile(GLenum kind, const char* what, const std::string& body, std::string* error) {
    const std::string source = std::string(shader_prelude()) + body;
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    // Longer logs are cut to fit, terminator included.
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    if (error)
        *error = std::string(what) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                 " shader does not compile: " + log;
    glDeleteShader(shader);
    return 0;
}

}  // namespace

bool is_es() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

const char* shader_prelude() { return is_es() ? kEsPrelude : kDesktopPrelude; }

GLuint link_program(const char* what, const std::string& vertex_body, const std::string& fragment_body,
                    std::string* error) {
    const GLuint vertex = compile(GL_VERTEX_SHADER, what, vertex_body, error);
    if (!vertex) return 0;
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, what, fragment_body, error);
    if (!fragment) {
        // No program owns the vertex shader yet, so it must be deleted here.
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it along with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    if (error) *error = std::string(what) + " shaders do not link: " + log;
    glDeleteProgram(program);
    return 0;
}

// Gives -1 for a name that is not an active uniform; glUniform calls ignore that location.
GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace client::gl
