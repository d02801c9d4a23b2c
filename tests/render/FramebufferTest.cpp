/*
 * Checks the framebuffers a frame is drawn into and the passes that finish it: multisampling, the
 * occlusion textures, FXAA and gamma. fill() puts a known image into the bound framebuffer, a
 * begin and end pair or a single pass runs over it, and the bytes are compared. begin may bind a
 * target of its own, and end brings the picture back: GLMainFramebuffer to the caller's
 * framebuffer, GLGammaPass to framebuffer 0. A RenderTarget therefore has to exist before begin,
 * which takes what is bound as the caller's.
 */
#include "support/GLCallLog.h"
#include "support/GLContext.h"

#include "render/gl/GLGammaPass.h"
#include "render/gl/GLMainFramebuffer.h"

#include <algorithm>
#include <cmath>

namespace hv {
namespace {

constexpr int frameSize = 16;

class Framebuffer : public test::GLTest {};

GLint boundObject(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Copies RGBA8 pixels (bottom row first) into the bound draw framebuffer through a scratch texture.
void fill(const std::vector<uint8_t>& rgba, int width, int height) {
    // Remembered because the bind at the end must return to it: tests also call this while a
    // pass's own target is bound.
    const GLint target = boundObject(GL_DRAW_FRAMEBUFFER_BINDING);
    GLuint texture = test::makeTexture(width, height, rgba);
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binds the target for reading as well as drawing, which also takes the scratch framebuffer
    // out of use before it is deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glDeleteFramebuffers(1, &source);
    glDeleteTextures(1, &texture);
}

// Every grey level once: pixel i of a 16 by 16 image is i.
std::vector<uint8_t> greyRamp() {
    // 16 * 16 = 256 pixels, so the index just fits a byte: pixel (x, y) holds 16 * y + x, and the
    // last one holds 255.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < frameSize * frameSize; ++i)
        rgba.insert(rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 255});
    return rgba;
}

TEST_F(Framebuffer, OneSampleWithoutOcclusionLeavesTheCallersFramebufferAlone) {
    test::RenderTarget target(frameSize, frameSize);
    const std::vector<uint8_t> ramp = greyRamp();
    fill(ramp, frameSize, frameSize);
    const GLint caller = boundObject(GL_DRAW_FRAMEBUFFER_BINDING);
    GLMainFramebuffer main;
    main.begin(frameSize, frameSize, 1, false);
    EXPECT_EQ(boundObject(GL_DRAW_FRAMEBUFFER_BINDING), caller);
    EXPECT_FALSE(main.occlusionActive());
    // With no mask texture these two calls must leave the caller's image alone; a clear that
    // reached its colour buffer would show in the comparison below.
    main.setMaskOutput(false);
    main.clearMask();
    main.end(frameSize, frameSize, false);
    EXPECT_EQ(target.bytes(), ramp);
}

TEST_F(Framebuffer, MultisampledFrameIsCappedAndBlitsBack) {
    test::RenderTarget target(frameSize, frameSize);
    const GLint caller = boundObject(GL_DRAW_FRAMEBUFFER_BINDING);
    GLMainFramebuffer main;
    main.begin(frameSize, frameSize, 16, false);
    // 16 is a request: on a driver whose GL_MAX_SAMPLES is 8 the frame gets 8.
    EXPECT_EQ(main.configuredSamples(), std::min(16, main.maxSamples()));
    EXPECT_EQ(main.maxSamples(), boundObject(GL_MAX_SAMPLES));
    EXPECT_NE(boundObject(GL_DRAW_FRAMEBUFFER_BINDING), caller);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, main.configuredSamples());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    main.end(frameSize, frameSize, false);
    EXPECT_EQ(boundObject(GL_DRAW_FRAMEBUFFER_BINDING), caller);
    const std::vector<uint8_t> bytes = target.bytes();
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{255, 0, 0, 255}));
}

TEST_F(Framebuffer, SingleSampleOcclusionUsesTexturesAllocatedOnce) {
    test::RenderTarget target(frameSize, frameSize);
    GLMainFramebuffer main;
    test::GLCallLog log;
    main.begin(frameSize, frameSize, 1, true);
    // One texture for depth and one for the mask, the latter as colour attachment 1.
    EXPECT_EQ(log.named("glTexImage2D").size(), 2u);
    ASSERT_NE(main.depthTexture(), 0u);
    ASSERT_NE(main.maskTexture(), 0u);
    EXPECT_TRUE(main.occlusionActive());
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), main.maskTexture());
    EXPECT_EQ(boundObject(GL_DRAW_BUFFER1), GL_COLOR_ATTACHMENT1);
    main.setMaskOutput(false);
    EXPECT_EQ(boundObject(GL_DRAW_BUFFER1), GL_NONE);
    main.clearMask();
    // The mask is cleared even while its output is off, and the draw buffer has to be NONE again
    // afterwards, or later draws would write to the mask.
    EXPECT_EQ(boundObject(GL_DRAW_BUFFER1), GL_NONE);
    main.end(frameSize, frameSize, false);

    log.clear();
    main.begin(frameSize, frameSize, 1, true);
    // The same size and sample count again reuse the textures.
    EXPECT_TRUE(log.named("glTexImage2D").empty());
    main.end(frameSize, frameSize, false);
    // A multisampled frame gives the textures up.
    main.begin(frameSize, frameSize, 4, true);
    EXPECT_EQ(main.depthTexture(), 0u);
    EXPECT_EQ(main.maskTexture(), 0u);
    main.end(frameSize, frameSize, false);
}

TEST_F(Framebuffer, FxaaKeepsFlatImagesAndSoftensADiagonalEdge) {
    test::RenderTarget target(frameSize, frameSize);
    std::vector<uint8_t> flat;
    for (int i = 0; i < frameSize * frameSize; ++i)
        flat.insert(flat.end(), {200, 100, 37, 255});
    fill(flat, frameSize, frameSize);
    GLMainFramebuffer main;
    // There is no begin here: end with FXAA on works directly on the framebuffer that is bound,
    // which is the target.
    main.end(frameSize, frameSize, true);
    EXPECT_EQ(target.bytes(), flat);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    std::vector<uint8_t> edge;
    for (int y = 0; y < frameSize; ++y)
        for (int x = 0; x < frameSize; ++x) {
            // White lies where x > y, so the edge runs along the diagonal and touches every row,
            // and a working filter leaves grey values along it.
            const uint8_t v = x > y ? 255 : 0;
            edge.insert(edge.end(), {v, v, v, 255});
        }
    fill(edge, frameSize, frameSize);
    main.end(frameSize, frameSize, true);
    const std::vector<uint8_t> bytes = target.bytes();
    int between = 0;
    // Each comparison adds 0 or 1, so this counts the pixels whose red is neither black nor white.
    for (size_t i = 0; i < bytes.size(); i += 4)
        between += bytes[i] > 0 && bytes[i] < 255;
    EXPECT_GT(between, frameSize / 2);
    // Far from the edge nothing changes.
    EXPECT_EQ(bytes[(frameSize - 1) * 4], 255);
    // Byte offset 15 * 4 is pixel (15, 0), deep in the white, and 15 * 16 * 4 is pixel (0, 15),
    // deep in the black.
    EXPECT_EQ(bytes[(frameSize - 1) * frameSize * 4], 0);
}

// Expects the grey ramp raised to the exponent: level 128 at 2.2 becomes 255 * (128 / 255)^2.2,
// about 56. One step of rounding is allowed, and alpha must stay opaque.
void expectGamma(const std::vector<uint8_t>& bytes, double exponent) {
    for (int i = 0; i < frameSize * frameSize; ++i) {
        const double expected = 255.0 * std::pow(i / 255.0, exponent);
        EXPECT_NEAR(bytes[static_cast<size_t>(i) * 4], expected, 1.0) << i;
        EXPECT_EQ(bytes[static_cast<size_t>(i) * 4 + 3], 255);
    }
}

TEST_F(Framebuffer, GammaInPlaceAndThroughItsTargetMatchesPow) {
    test::RenderTarget target(frameSize, frameSize);
    fill(greyRamp(), frameSize, frameSize);
    GLGammaPass gamma;
    gamma.applyInPlace(frameSize, frameSize, 2.2f);
    expectGamma(target.bytes(), 2.2);

    // The texture already has this frameSize: the new target's depth buffer must get storage all the same.
    gamma.begin(frameSize, frameSize);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // begin left the pass's own target bound, so the ramp goes there and not into the
    // RenderTarget; end then draws it into framebuffer 0.
    fill(greyRamp(), frameSize, frameSize);
    gamma.end(frameSize, frameSize, 2.2f);
    EXPECT_EQ(boundObject(GL_DRAW_FRAMEBUFFER_BINDING), 0);
    std::vector<uint8_t> window(static_cast<size_t>(frameSize * frameSize * 4));
    // Reads framebuffer 0 directly, since target.bytes() would still give the result of the
    // in-place pass.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameSize, frameSize, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    expectGamma(window, 2.2);
}

} // namespace
} // namespace hv
