/*
 * Routes the driver's GL error messages into GoogleTest failures through a debug callback.
 */
#include "GLDebugOutput.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

namespace hv::test {

namespace {

void GLAPIENTRY reportError(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar* message, const void*) {
    ADD_FAILURE() << "GL error: " << message;
}

} // namespace

bool failTestOnGLErrors() {
    if (epoxy_gl_version() < 43 && !epoxy_has_gl_extension("GL_KHR_debug"))
        return false;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    // All messages are switched off first, then API errors alone back on. The later call wins
    // where they overlap, so the reverse order would silence the errors too.
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    glDebugMessageControl(GL_DEBUG_SOURCE_API, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    glDebugMessageCallback(reportError, nullptr);
    return true;
}

} // namespace hv::test
