/*
 * Builds shader programs from bodies that carry no version line, so one body can serve both
 * desktop OpenGL and OpenGL ES. link_program compiles the vertex and then the fragment shader,
 * each behind the prelude for the current context, and links them. A failure at any stage deletes
 * what was made so far and returns 0. A context must be current for all of this.
 */
#include "platform/client/gl_api.h"

namespace client::gl {

namespace {

constexpr const char* kDesktopPrelude = "#version 330 core\n";
// ES fragment shaders have no default float precision, so one that declares floats without this
// would not compile.
constexpr const char* kEsPrelude = "#version 300 es\nprecision highp float;\nprecision highp int;\n";

// Whether a shader compiled or a program linked (`status` and `info_log`
// are the shader's or the program's calls), and the driver's log if not.
template <typename Status, typename InfoLog>
bool succeeded(GLuint object, GLenum what, Status status, InfoLog info_log, std::string& log) {
    GLint ok = GL_FALSE;
    status(object, what, &ok);
    if (ok) return true;
    // A log longer than 2047 characters is cut; the zeroed buffer reads as an empty string if
    // nothing is written.
    char text[2048] = {};
    info_log(object, static_cast<GLsizei>(sizeof text), nullptr, text);
    log = text;
    return false;
}

GLuint compile(GLenum kind, const char* what, const std::string& body, std::string* error) {
    const std::string source = std::string(shader_prelude()) + body;
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    std::string log;
    if (succeeded(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, log)) return shader;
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
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader still attached is only marked for deletion, so it goes when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    std::string log;
    if (succeeded(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, log)) return program;
    if (error) *error = std::string(what) + " shaders do not link: " + log;
    glDeleteProgram(program);
    return 0;
}

// The location is -1 when the name is not an active uniform, and OpenGL silently ignores values
// set there.
GLint uniform(GLuint program, const char* name) { return glGetUniformLocation(program, name); }

}  // namespace client::gl
