/*
 * Drives a GLRenderDevice on a GL context and judges it by what reaches GL: which vertex arrays
 * exist, what colour lands in an 8 x 8 target and which calls a GLCallLog has recorded. Each test
 * builds its own target and device. State such as flags, matrix and blend mode is set before a
 * draw, and the draw calls then use it.
 */
#include "support/GLCallLog.h"
#include "support/GLContext.h"

#include "render/gl/GLRenderDevice.h"

namespace hv {
namespace {

constexpr int deviceSize = 8;

class RenderDeviceRouting : public test::GLTest {};

// Six vertices form two triangles over -1 to 1 in x and y. With an identity matrix these are
// already clip coordinates, so the quad fills the whole target.
std::vector<WorldVertex> coveringQuad(float red) {
    std::vector<WorldVertex> out;
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        WorldVertex v;
        v.position[0] = c[0];
        v.position[1] = c[1];
        v.color[0] = red;
        v.color[3] = 1.0f;
        out.push_back(v);
    }
    return out;
}

TEST_F(RenderDeviceRouting, StaticBuffersHaveTheirOwnHandlesAndDeletesOnlyActOnKnownOnes) {
    test::RenderTarget target(deviceSize, deviceSize);
    GLRenderDevice device;
    const StaticBufferHandle first = device.createStaticBuffer(coveringQuad(0.0f));
    const StaticBufferHandle second = device.createStaticBuffer(coveringQuad(1.0f));
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    device.deleteStaticBuffer(first);
    EXPECT_FALSE(glIsVertexArray(first));
    // Repeating a delete, or passing a handle that was never given out, must leave the second
    // buffer alone.
    device.deleteStaticBuffer(first);
    device.deleteStaticBuffer(second + 1000);
    EXPECT_TRUE(glIsVertexArray(second));

    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.flags(0);
    device.viewProjection(identity);
    device.blendMode(0);
    // The first quad had red 0, so a byte of 255 can only come from the second buffer.
    device.drawStaticRange(second, 0, 6);
    EXPECT_EQ(target.bytes()[0], 255);
    device.deleteStaticBuffer(second);
}

TEST_F(RenderDeviceRouting, QualityZeroFrameHasNoOcclusionPassToRun) {
    test::RenderTarget target(deviceSize, deviceSize);
    GLRenderDevice device;
    test::GLCallLog log;
    device.beginFrame(deviceSize, deviceSize, 1, 0);
    device.applySsao(1, 100, 1, 1);
    device.clearOcclusionMask();
    device.endFrame(deviceSize, deviceSize, false);
    EXPECT_EQ(device.ssaoPass(), nullptr);
    EXPECT_TRUE(log.named("glDrawArrays").empty());
    EXPECT_TRUE(log.named("glUseProgram").empty());
}

TEST_F(RenderDeviceRouting, ClipPlanesEnableTheirDistancesAndLinesComeFromPrimitiveOne) {
    test::RenderTarget target(deviceSize, deviceSize);
    GLRenderDevice device;
    const float planes[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // The planes are uniforms of the world program: it is bound first, as for every world-program setter.
    device.useWorldProgram();
    device.clipPlanes(planes, 3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(glIsEnabled(static_cast<GLenum>(GL_CLIP_DISTANCE0 + i)), i < 3) << i;
    // Going from three planes to one must switch off distances that the earlier call had enabled.
    device.clipPlanes(planes, 1);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_DISTANCE1));

    test::GLCallLog log;
    device.flags(0);
    device.drawStreamed(coveringQuad(1), 1);
    device.drawStreamed(coveringQuad(1), 4);
    // In GL's own numbering 1 is GL_LINES and 4 is GL_TRIANGLES; 9 also drawing triangles shows
    // that the number is not simply passed on.
    device.drawStreamed(coveringQuad(1), 9);
    const std::vector<test::GLCall> draws = log.named("glDrawArrays");
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].args[0], GL_LINES);
    EXPECT_EQ(draws[1].args[0], GL_TRIANGLES);
    EXPECT_EQ(draws[2].args[0], GL_TRIANGLES);
}

} // namespace
} // namespace hv
