// The render tests' context turns every GL error into a failure of the running test.
#include "support/GLContext.h"

#include <gtest/gtest-spi.h>

namespace hv {
namespace {

class GLDebugOutput : public test::GLTest {};

TEST_F(GLDebugOutput, AGLErrorFailsTheRunningTestOnceAtTheCall) {
    // 0x1234 names no capability.
    EXPECT_NONFATAL_FAILURE(glEnable(0x1234), "GL error: GL_INVALID_ENUM in glEnable");
    // What is not an error of a GL call fails nothing.
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, GL_DEBUG_TYPE_ERROR, 1, GL_DEBUG_SEVERITY_HIGH, -1,
                         "an application's own message");
}

} // namespace
} // namespace hv
