// Every offscreen target is checked for completeness when it is made: one that is not throws
// "cannot create framebuffer <w>x<h>: <status>", leaves a sane binding behind and is made anew next time.
// A target of no pixels is incomplete by the rules of GL (an attachment without area), and the render
// tests' context fails a test on the GL error that drawing into it would raise.
#include "support/GLContext.h"

#include "render/gl/GLFramebufferStatus.h"
#include "render/gl/GLGammaPass.h"
#include "render/gl/GLMainFramebuffer.h"
#include "render/gl/GLSsaoPass.h"

#include <stdexcept>
#include <string>

namespace hv {
namespace {

constexpr int statusSize = 16;
const std::string incompleteEmpty = "cannot create framebuffer 0x0: GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";

class FramebufferStatus : public test::GLTest {};

GLint binding(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

template <class F> std::string errorOf(F call) {
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "nothing thrown";
}

TEST_F(FramebufferStatus, StatusReadsByNameOrInHex) {
    EXPECT_STREQ(framebufferError(640, 480, GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT).what(),
                 "cannot create framebuffer 640x480: GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT");
    EXPECT_STREQ(framebufferError(1, 2, GL_FRAMEBUFFER_UNSUPPORTED).what(),
                 "cannot create framebuffer 1x2: GL_FRAMEBUFFER_UNSUPPORTED");
    // glCheckFramebufferStatus returns 0 when the check itself failed.
    EXPECT_STREQ(framebufferError(1, 2, 0).what(), "cannot create framebuffer 1x2: 0x0000");
    EXPECT_STREQ(framebufferError(1, 2, 0x8CD9).what(), "cannot create framebuffer 1x2: 0x8CD9");
}

TEST_F(FramebufferStatus, MainTargetThatCannotBeMadeRebindsTheCallersAndIsMadeAgain) {
    test::RenderTarget target(statusSize, statusSize);
    const GLint caller = binding(GL_DRAW_FRAMEBUFFER_BINDING);
    GLMainFramebuffer main;
    for (bool occlusion : {false, true}) {
        for (int samples : {4, 1}) {
            if (samples == 1 && !occlusion)
                continue; // no target of its own
            SCOPED_TRACE(std::to_string(samples) + " samples, occlusion " + std::to_string(occlusion));
            EXPECT_EQ(errorOf([&] { main.begin(0, 0, samples, occlusion); }), incompleteEmpty);
            EXPECT_EQ(binding(GL_DRAW_FRAMEBUFFER_BINDING), caller);
            EXPECT_EQ(main.framebuffer(), 0u);
            EXPECT_FALSE(main.occlusionActive());
            main.end(0, 0, false);
            // The same request fails the same way, not by drawing into a target left half made.
            EXPECT_EQ(errorOf([&] { main.begin(0, 0, samples, occlusion); }), incompleteEmpty);

            main.begin(statusSize, statusSize, samples, occlusion);
            ASSERT_NE(main.framebuffer(), 0u);
            EXPECT_EQ(binding(GL_DRAW_FRAMEBUFFER_BINDING), static_cast<GLint>(main.framebuffer()));
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            main.end(statusSize, statusSize, false);
            EXPECT_EQ(binding(GL_DRAW_FRAMEBUFFER_BINDING), caller);
            const std::vector<uint8_t> bytes = target.bytes();
            EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)),
                      (std::vector<uint8_t>{0, 255, 0, 255}));
        }
    }
}

TEST_F(FramebufferStatus, GammaTargetThatCannotBeMadeLeavesTheWindowBound) {
    test::RenderTarget target(statusSize, statusSize);
    GLGammaPass gamma;
    EXPECT_EQ(errorOf([&] { gamma.begin(0, 0); }), incompleteEmpty);
    EXPECT_EQ(binding(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(errorOf([&] { gamma.begin(0, 0); }), incompleteEmpty);

    gamma.begin(statusSize, statusSize);
    EXPECT_NE(binding(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gamma.end(statusSize, statusSize, 1.0f);
}

TEST_F(FramebufferStatus, OcclusionTargetsThatCannotBeMadeRestoreTheState) {
    test::RenderTarget target(statusSize, statusSize);
    const GLint frame = binding(GL_DRAW_FRAMEBUFFER_BINDING);
    GLSsaoPass ssao;
    glViewport(1, 2, 3, 4);
    glEnable(GL_DEPTH_TEST);
    EXPECT_EQ(errorOf([&] { ssao.apply(static_cast<GLuint>(frame), 0, 0, 0, 0, 2, 1, 100, 1, 1); }),
              incompleteEmpty);
    EXPECT_EQ(binding(GL_DRAW_FRAMEBUFFER_BINDING), frame);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::vector<GLint>(viewport, viewport + 4)), (std::vector<GLint>{1, 2, 3, 4}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(binding(GL_DRAW_BUFFER0), GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(ssao.reducedWidth(), 0);
}

} // namespace
} // namespace hv
