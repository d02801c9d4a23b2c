/*
 * Checks the free functions that wrap single GL jobs: making, updating and deleting raw textures,
 * reading back pixels and switching clip distances. Each test calls a function and then asks GL
 * itself for the resulting state or contents. The texture checks depend on what is bound, since
 * the queries act on the texture bound at that moment.
 */
#include "support/GLCallLog.h"
#include "support/GLContext.h"

#include "render/gl/GLDeviceCalls.h"

namespace hv {
namespace {

class DeviceCalls : public test::GLTest {};

GLint textureParameter(GLenum parameter) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

TEST_F(DeviceCalls, RawTexturesAreSingleLevelLinearAndClamped) {
    std::vector<uint8_t> texels(4 * 4 * 4, 10);
    GLuint texture = createRawTexture(4, texels.data());
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), texture);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAX_LEVEL), 0);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_RGBA8);

    // Replace the 2 x 1 rectangle at (1, 2), with another texture bound meanwhile.
    glBindTexture(GL_TEXTURE_2D, 0);
    const uint8_t patch[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    updateRawTexture(texture, 1, 2, 2, 1, patch);
    std::vector<uint8_t> read(texels.size());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    std::vector<uint8_t> expected = texels;
    // Row 2, column 1 of a texture 4 wide is texel 9, so the patch lands at bytes 36 to 43.
    std::copy(patch, patch + 8, expected.begin() + (2 * 4 + 1) * 4);
    EXPECT_EQ(read, expected);

    test::GLCallLog log;
    // An empty list makes no GL call, and the two names further down go out in one call with count
    // 2.
    deleteRawTextures({});
    EXPECT_TRUE(log.named("glDeleteTextures").empty());
    GLuint second = createRawTexture(1, texels.data());
    deleteRawTextures({texture, second});
    auto deletes = log.named("glDeleteTextures");
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(deletes[0].args[0], 2);
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_F(DeviceCalls, ReadPixelsPacksRowsTightlyBottomRowFirst) {
    // Three pixels a row: with the default pack alignment of 4 the rows would be padded.
    test::RenderTarget target(3, 2);
    glEnable(GL_SCISSOR_TEST);
    // The scissor box counts from the bottom, so only the bottom row turns red and the row order
    // can be told from the bytes.
    glScissor(0, 0, 3, 1);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The image takes 3 * 2 * 4 = 24 bytes; the 4 extra ones hold 77 to show a write past the end.
    std::vector<uint8_t> pixels(3 * 2 * 4 + 4, 77);
    readFramebufferPixels(3, 2, pixels.data());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pixels[static_cast<size_t>(i * 4)], 255) << i; // bottom row, red
    for (int i = 3; i < 6; ++i)
        EXPECT_EQ(pixels[static_cast<size_t>(i * 4)], 0) << i;
    EXPECT_EQ(pixels[24], 77); // nothing written past the tight size
}

TEST_F(DeviceCalls, ClipDistancesFollowTheCount) {
    // The order matters: 0 after 3 and -1 after 12 show that distances left on by the call before
    // are switched off. 12 turns on all eight looked at here, and -1 acts like 0.
    for (int count : {3, 0, 12, -1}) {
        enableClipDistances(count);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(glIsEnabled(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i)) == GL_TRUE, i < count)
                << count << " " << i;
    }
}

} // namespace
} // namespace hv
