/*
 * Turns GLSL source into linked programs and reports driver errors as exceptions. linkProgram
 * compiles the shared full-screen vertex shader and the given fragment shader, then hands both to
 * linkShaders, which takes ownership of them.
 */
#include "render/gl/GLShaders.h"

#include <stdexcept>
#include <string>

namespace hv {

namespace {

// Information logs are read into a buffer of this many characters.
constexpr GLsizei logCapacity = 2048;

} // namespace

// Vertex numbers 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence the corners (-1,-1), (3,-1) and
// (-1,3).
const char* const fullScreenVertexSource = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID * 2) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

GLuint compileShader(GLenum type, const char* source, const char* prefix) {
    GLuint shader = glCreateShader(type);
    const char* strings[2] = {prefix, source};
    // With the prefix in front, it can carry the #version line, which must precede the other code,
    // and the defines of a variant.
    glShaderSource(shader, 2, strings, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    char log[logCapacity] = {};
    glGetShaderInfoLog(shader, logCapacity, nullptr, log);
    glDeleteShader(shader);
    throw std::runtime_error(std::string("shader compile failed: ") + log);
}

GLuint linkShaders(GLuint vertexShader, GLuint fragmentShader) {
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // An attached shader is only marked here and goes when its program does, so the linked program
    // stays usable.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE)
        return program;
    char log[logCapacity] = {};
    glGetProgramInfoLog(program, logCapacity, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("shader link failed: ") + log);
}

GLuint linkProgram(const char* fragmentSource, const char* fragmentPrefix) {
    GLuint vertex = compileShader(GL_VERTEX_SHADER, fullScreenVertexSource, "");
    GLuint fragment = 0;
    try {
        fragment = compileShader(GL_FRAGMENT_SHADER, fragmentSource, fragmentPrefix);
    } catch (...) {
        // linkShaders is not reached on this path, so the vertex shader must be freed here.
        glDeleteShader(vertex);
        throw;
    }
    return linkShaders(vertex, fragment);
}

} // namespace hv
