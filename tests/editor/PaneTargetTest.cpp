// A perspective pane's render target that cannot be made fails the frame with its size and status, and is
// released so that the next frame makes it anew rather than drawing into a target that shows black. A
// target of no pixels is incomplete by the rules of GL.
#include "LevelFixture.h"

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>

namespace hv::editor::test {
namespace {

class PaneTargets : public LevelFixture {};

std::string errorOf(Editor& editor, int width, int height) {
    try {
        editor.viewports().ensurePaneTarget(width, height);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "nothing thrown";
}

GLint drawBinding() {
    GLint value = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &value);
    return value;
}

TEST_F(PaneTargets, ATargetThatCannotBeMadeThrowsAndIsMadeAgainNextTime) {
    const std::string incomplete = "cannot create framebuffer 0x0: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    EXPECT_EQ(errorOf(*editor, 0, 0), incomplete);
    EXPECT_EQ(editor->viewports().paneTarget().framebuffer, 0u);
    EXPECT_EQ(editor->viewports().paneTarget().colourTexture, 0u);
    EXPECT_EQ(drawBinding(), 0);
    EXPECT_EQ(errorOf(*editor, 0, 0), incomplete);

    editor->viewports().ensurePaneTarget(32, 16);
    ASSERT_NE(editor->viewports().paneTarget().framebuffer, 0u);
    EXPECT_EQ(drawBinding(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, editor->viewports().paneTarget().framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    editor->viewports().releasePaneTarget();
}

} // namespace
} // namespace hv::editor::test
