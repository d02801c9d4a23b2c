// The editor's fixtures turn every GL error into a failure of the running test, as the render tests'
// context does.
#include "HiddenWindow.h"
#include "LevelFixture.h"

#include <epoxy/gl.h>
#include <gtest/gtest-spi.h>

namespace hv::editor::test {
namespace {

class GLErrorsOnHiddenWindow : public HiddenWindow {};
class GLErrorsOnLevel : public LevelFixture {};

// 0x1234 names no capability.
TEST_F(GLErrorsOnHiddenWindow, FailTheRunningTest) {
    EXPECT_NONFATAL_FAILURE(glEnable(0x1234), "GL error: GL_INVALID_ENUM in glEnable");
}

TEST_F(GLErrorsOnLevel, FailTheRunningTest) {
    EXPECT_NONFATAL_FAILURE(glEnable(0x1234), "GL error: GL_INVALID_ENUM in glEnable");
}

} // namespace
} // namespace hv::editor::test
