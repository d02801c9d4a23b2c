/*
 * Draws a small inside corner through GLRenderDevice and checks what the ambient occlusion pass
 * does to the pixels, its textures and the GL state. A RenderTarget comes first and the device
 * after it; a frame then runs through beginFrame, drawScene, applySsao and endFrame, which
 * render() bundles into one call that returns the red bytes. The scene is white, so a red byte
 * below 255 means darkening by the pass. Tests that look at the pass between these steps call them
 * singly.
 */
#include "support/GLCallLog.h"
#include "support/GLContext.h"

#include "render/gl/GLRenderDevice.h"

#include <array>
#include <cmath>

namespace hv {
namespace {

constexpr int size = 64;
constexpr float nearZ = 1.0f;
constexpr float farZ = 1000.0f;

class AmbientOcclusion : public test::GLTest {};

WorldVertex vertex(float x, float y, float z) {
    WorldVertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    std::fill(v.color, v.color + 4, 1.0f);
    return v;
}

// The corners go round the quad, and the index list cuts it along the diagonal from corner 0 to
// corner 2 into two triangles, six vertices in all.
void addQuad(std::vector<WorldVertex>& out, std::array<std::array<float, 3>, 4> c) {
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back(vertex(c[i][0], c[i][1], c[i][2]));
}

// A white floor at y = -40 in front of a camera at the origin looking down -z (90 degrees both ways), and a
// white wall across it at z = -120: the wall's foot is an inside corner.
void drawScene(GLRenderDevice& device, uint8_t floorClass, uint8_t wallClass) {
    // Column-major perspective matrix whose clip w is -z. With near 1 and far 1000, a is about
    // -1.002 and b about -2.002: z = -1 gives clip z -1 over w 1, and z = -1000 gives 1000 over
    // 1000.
    const float a = (farZ + nearZ) / (nearZ - farZ);
    const float b = 2 * farZ * nearZ / (nearZ - farZ);
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, a, -1, 0, 0, b, 0};
    // The frame that first asks for occlusion builds the pass's programs, which leaves one of them bound.
    device.useWorldProgram();
    device.depthTest(true);
    device.depthFunc(0);
    device.flags(0);
    device.blendMode(0);
    device.viewProjection(projection);
    std::vector<WorldVertex> floor;
    addQuad(floor, {{{-300, -40, -10}, {300, -40, -10}, {300, -40, -300}, {-300, -40, -300}}});
    std::vector<WorldVertex> wall;
    addQuad(wall, {{{-300, -40, -120}, {300, -40, -120}, {300, 200, -120}, {-300, 200, -120}}});
    // The class is device state that the next draw picks up, so it is set before each
    // drawStreamed.
    device.setOcclusionClass(floorClass);
    device.drawStreamed(floor, 0);
    device.setOcclusionClass(wallClass);
    device.drawStreamed(wall, 0);
}

// Red bytes of the frame, bottom row first, after ambient occlusion at the quality.
std::vector<uint8_t> render(GLRenderDevice& device, test::RenderTarget& target, uint8_t quality,
                            uint8_t floorClass = 1, uint8_t wallClass = 1, int samples = 1) {
    device.beginFrame(size, size, samples, quality);
    drawScene(device, floorClass, wallClass);
    device.applySsao(nearZ, farZ, 1, 1);
    device.endFrame(size, size, false);
    std::vector<uint8_t> red;
    const std::vector<uint8_t> bytes = target.bytes();
    for (size_t i = 0; i < bytes.size(); i += 4)
        red.push_back(bytes[i]);
    return red;
}

// The floor meets the wall's foot at row 21 (y / distance = -40 / 120); row 2 is open floor about 80 units
// in front of the wall, out of the occlusion radius.
constexpr int cornerRow = 20;
constexpr int openRow = 2;

// The middle column stands for the whole row. The centre of row 20 is at -0.36 of the half height,
// which puts the floor there about 111 units away, 9 in front of the wall.
int darkening(const std::vector<uint8_t>& red, int row) {
    return 255 - red[static_cast<size_t>(row * size + size / 2)];
}

TEST_F(AmbientOcclusion, InsideCornerDarkensAndFullClassReceivesHalf) {
    test::RenderTarget target(size, size);
    GLRenderDevice device;
    // One device serves both sample counts, so the pass also has to follow the switch from
    // single-sampled to multisampled frames.
    for (int samples : {1, 4}) {
        const std::vector<uint8_t> partial = render(device, target, 3, 1, 1, samples);
        EXPECT_EQ(darkening(partial, openRow), 0) << samples;
        const int corner = darkening(partial, cornerRow);
        EXPECT_GT(corner, 8) << samples;
        const std::vector<uint8_t> full = render(device, target, 3, 2, 1, samples);
        // Only the floor's class differs, and cornerRow shows floor. A corner of 40 allows 20,
        // give or take 7.
        EXPECT_NEAR(darkening(full, cornerRow), corner / 2.0, corner * 0.15 + 1) << samples;
    }
}

TEST_F(AmbientOcclusion, ClassZeroStaysBitIdentical) {
    test::RenderTarget target(size, size);
    GLRenderDevice device;
    const std::vector<uint8_t> plain = render(device, target, 0, 0, 0);
    EXPECT_EQ(render(device, target, 2, 0, 0), plain);
    EXPECT_EQ(render(device, target, 3, 0, 0), plain);
    for (uint8_t v : plain)
        EXPECT_EQ(v, 255);
}

TEST_F(AmbientOcclusion, QualitySetsTheReducedSizeAndSevenRunsAsThree) {
    test::RenderTarget target(size, size);
    GLRenderDevice device;
    device.beginFrame(1001, 601, 1, 1);
    device.applySsao(nearZ, farZ, 1, 1);
    device.endFrame(1001, 601, false);
    ASSERT_NE(device.ssaoPass(), nullptr);
    // Quality 1 halves the frame and rounds up: (1001 + 1) / 2 = 501 and (601 + 1) / 2 = 301.
    // Quality 3 and above keep the frame's size, hence 64 below.
    EXPECT_EQ(device.ssaoPass()->reducedWidth(), 501);
    EXPECT_EQ(device.ssaoPass()->reducedHeight(), 301);

    const std::vector<uint8_t> three = render(device, target, 3);
    EXPECT_EQ(render(device, target, 7), three);
    EXPECT_EQ(device.ssaoPass()->reducedWidth(), size);
}

TEST_F(AmbientOcclusion, QualityZeroReleasesTargetsAndTheNextFrameMatches) {
    test::RenderTarget target(size, size);
    GLRenderDevice device;
    const std::vector<uint8_t> first = render(device, target, 2);
    GLSsaoPass* pass = device.ssaoPass();
    test::GLCallLog log;
    device.beginFrame(size, size, 1, 0);
    EXPECT_EQ(device.ssaoPass(), pass);
    // The release shows as four glTexImage2D calls with width 0 (args[3]). The pass object itself
    // stays, so its pointer still compares equal.
    EXPECT_EQ(log.named("glTexImage2D").size(), 4u);
    for (const test::GLCall& call : log.named("glTexImage2D"))
        EXPECT_EQ(call.args[3], 0);
    device.endFrame(size, size, false);
    EXPECT_EQ(render(device, target, 2), first);
    EXPECT_EQ(device.ssaoPass(), pass);
}

TEST_F(AmbientOcclusion, SecondApplyAllocatesNothingAndEveryStateIsRestored) {
    test::RenderTarget target(size, size);
    GLRenderDevice device;
    device.beginFrame(size, size, 1, 2);
    drawScene(device, 1, 1);
    device.applySsao(nearZ, farZ, 1, 1);

    // These values are deliberately unusual, so that a state the pass changes and does not put
    // back shows up in the comparison.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_CLIP_DISTANCE3);
    glDepthMask(GL_FALSE);
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glViewport(1, 2, 30, 40);
    GLuint textures[3] = {};
    glGenTextures(3, textures);
    for (int unit = 0; unit < 3; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, textures[unit]);
    }
    device.blendMode(2); // the mask output off: draw buffer 1 is NONE
    // Enabled again so that blending is on whatever blendMode did to it.
    glEnable(GL_BLEND);

    // Fills 26 of the 30 entries (8 names, 4 viewport, 5 masks, 6 switches, 3 textures); the rest
    // stay zero in both snapshots. Entries 1 and 6 are read by position, so the order of names
    // matters.
    auto state = [] {
        std::vector<GLint> s(30);
        const GLenum names[] = {GL_CURRENT_PROGRAM, GL_ACTIVE_TEXTURE, GL_VERTEX_ARRAY_BINDING, GL_BLEND_SRC_RGB,
                                GL_BLEND_DST_RGB,   GL_DRAW_BUFFER0,   GL_DRAW_BUFFER1,        GL_FRAMEBUFFER_BINDING};
        size_t i = 0;
        for (GLenum name : names)
            glGetIntegerv(name, &s[i++]);
        glGetIntegerv(GL_VIEWPORT, &s[i]);
        i += 4;
        GLboolean b[5] = {};
        glGetBooleanv(GL_DEPTH_WRITEMASK, b);
        glGetBooleanv(GL_COLOR_WRITEMASK, b + 1);
        for (GLboolean v : b)
            s[i++] = v;
        for (GLenum e : {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST, GL_CLIP_DISTANCE0, GL_CLIP_DISTANCE3})
            s[i++] = glIsEnabled(e);
        for (int unit = 0; unit < 3; ++unit) {
            glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &s[i++]);
        }
        // Reading the bindings moved the active unit; without this the snapshot would itself
        // change the state.
        glActiveTexture(static_cast<GLenum>(s[1]));
        return s;
    };
    const std::vector<GLint> before = state();
    EXPECT_EQ(before[6], GL_NONE);
    test::GLCallLog log;
    device.applySsao(nearZ, farZ, 1, 1);
    EXPECT_TRUE(log.named("glTexImage2D").empty());
    EXPECT_EQ(state(), before);
    // Deleting a bound texture resets its binding to 0, so this has to wait until after the last
    // snapshot.
    glDeleteTextures(3, textures);
    device.endFrame(size, size, false);
}

} // namespace
} // namespace hv
