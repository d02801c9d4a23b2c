#pragma once

#include <epoxy/gl.h>

namespace hv {

// The vertex shader the full-screen passes share: three vertices without inputs make one triangle that
// covers the viewport; draw it with glDrawArrays(GL_TRIANGLES, 0, 3) and an empty vertex array.
extern const char* const fullScreenVertexSource;

// Compiles a shader from two strings, the prefix first (one glShaderSource call). A failed compile throws
// std::runtime_error "shader compile failed: " plus the driver's log; the shader object is deleted.
GLuint compileShader(GLenum type, const char* source, const char* prefix);

// Links the full-screen vertex shader with a fragment shader into a new program; both shader objects are
// deleted. A failed link throws "shader link failed: " plus the program's log; nothing is left behind.
GLuint linkProgram(const char* fragmentSource, const char* fragmentPrefix);

// Links two compiled shaders into a new program and deletes both, whether or not the link succeeds.
GLuint linkShaders(GLuint vertexShader, GLuint fragmentShader);

} // namespace hv
