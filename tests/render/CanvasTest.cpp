/*
 * Checks how the GL canvas queues tiles, rectangles and lines, when it turns the queue into draw
 * calls, and which pixels come out. beginCanvas sets the size and empties the queue, the draw
 * methods append vertices, and a change of key or clip, or flushCanvas, sends them to GL. Pixel
 * checks therefore flush before they read the target. device.canvas() and device.glCanvas() reach
 * the same queue; the second also shows the clip, the size and whether vertices are pending.
 */
#include "support/GLCallLog.h"
#include "support/GLContext.h"
#include "support/RenderTextures.h"
#include "support/ScriptClasses.h"

#include "render/gl/GLRenderDevice.h"

#include <cmath>
#include <limits>

namespace hv {
namespace {

constexpr int canvasSize = 16;
constexpr CanvasColor white{1, 1, 1, 1};

class Canvas : public test::GLTest {};

// The RGBA bytes of pixel (x, y), y counted from the top.
const uint8_t* pixel(const std::vector<uint8_t>& bytes, int x, int y) {
    // The target's bytes start at the bottom row, so y is flipped: pixel (2, 1) is at (14 * 16 +
    // 2) * 4 = 904.
    return &bytes[static_cast<size_t>(((canvasSize - 1 - y) * canvasSize + x) * 4)];
}

std::vector<test::GLCall> draws(const test::GLCallLog& log) {
    return log.named("glDrawArrays");
}

TEST_F(Canvas, BatchesWhileTheKeyStaysAndDrawsOnEveryKeyChange) {
    test::RenderTarget target(canvasSize, canvasSize);
    GLRenderDevice device;
    device.beginCanvas(canvasSize, canvasSize);
    Canvas2D& canvas = *device.canvas();
    test::GLCallLog log;

    canvas.drawTile(nullptr, 1, true, 0, 0, 4, 4, 0, 0, 1, 1, white);
    canvas.drawTile(nullptr, 1, true, 4, 4, 4, 4, 0, 0, 1, 1, white);
    // Both tiles share texture, style and masking, so they wait in one batch: 2 tiles of 6
    // vertices make the 12 drawn below.
    EXPECT_TRUE(draws(log).empty());
    device.flushCanvas();
    ASSERT_EQ(draws(log).size(), 1u);
    EXPECT_EQ(draws(log)[0].args, (std::vector<int64_t>{GL_TRIANGLES, 0, 12}));
    // A flush with an empty queue issues no draw call.
    device.flushCanvas();
    EXPECT_EQ(draws(log).size(), 1u);

    log.clear();
    canvas.drawRect(1, 0, 0, 2, 2, white);
    canvas.drawLine(0, 0, 5, 5, white);
    canvas.drawRect(2, 0, 0, 2, 2, white); // style 2 is style 1 for rectangles: the key matches the first
    device.flushCanvas();
    // The line between them keeps the two rectangles apart although their keys match, because a
    // batch grows only while the key stays the same and drawing order is kept.
    ASSERT_EQ(draws(log).size(), 3u);
    EXPECT_EQ(draws(log)[1].args[0], GL_LINES);
    EXPECT_EQ(draws(log)[1].args[2], 2);
}

TEST_F(Canvas, StyleZeroNeitherDrawsNorFlushes) {
    test::RenderTarget target(canvasSize, canvasSize);
    GLRenderDevice device;
    device.beginCanvas(canvasSize, canvasSize);
    test::GLCallLog log;
    device.canvas()->drawRect(1, 0, 0, 2, 2, white);
    // This tile's key differs from the queued rectangle's, yet style 0 returns before the key
    // counts: the rectangle stays queued and its 6 vertices come out alone.
    device.canvas()->drawTile(nullptr, 0, false, 0, 0, 2, 2, 0, 0, 1, 1, white);
    device.canvas()->drawRect(0, 0, 0, 2, 2, white);
    EXPECT_TRUE(draws(log).empty());
    device.flushCanvas();
    ASSERT_EQ(draws(log).size(), 1u);
    EXPECT_EQ(draws(log)[0].args[2], 6);
}

TEST_F(Canvas, ClipCoversTheRoundedOutRectangleAndAnUnchangedClipKeepsTheBatch) {
    test::RenderTarget target(canvasSize, canvasSize);
    GLRenderDevice device;
    device.beginCanvas(canvasSize, canvasSize);
    GLCanvas& canvas = device.glCanvas();
    // The rectangle runs from 0.5 to 10.7 on both axes, and the whole pixels that cover it are 0
    // to 10, hence 11 by 11 at the origin.
    canvas.setClip(0.5f, 0.5f, 10.2f, 10.2f);
    EXPECT_EQ((std::vector<int32_t>(canvas.clip(), canvas.clip() + 4)), (std::vector<int32_t>{0, 0, 11, 11}));
    canvas.drawRect(1, 0, 0, canvasSize, canvasSize, white);
    canvas.setClip(0.5f, 0.5f, 10.2f, 10.2f);
    EXPECT_TRUE(canvas.pending());
    device.flushCanvas();
    const std::vector<uint8_t> bytes = target.bytes();
    for (int y = 0; y < canvasSize; ++y)
        for (int x = 0; x < canvasSize; ++x)
            EXPECT_EQ(pixel(bytes, x, y)[0], x < 11 && y < 11 ? 255 : 0) << x << "," << y;
    // The scissor test is on only for the canvas's own draws, so it does not cut what is drawn
    // after a flush.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    canvas.drawRect(1, 0, 0, 2, 2, white);
    canvas.setClip(1, 1, 2, 2); // a changed clip draws what was queued under the old one
    EXPECT_FALSE(canvas.pending());
    canvas.drawRect(1, 0, 0, 2, 2, white);
    canvas.clearClip();
    EXPECT_FALSE(canvas.pending());
    EXPECT_FALSE(canvas.clipOn());
}

TEST_F(Canvas, LineRunsThroughPixelCentresOfTheTopRow) {
    test::RenderTarget target(canvasSize, canvasSize);
    GLRenderDevice device;
    device.beginCanvas(canvasSize, canvasSize);
    device.canvas()->drawLine(0, 0, 10, 0, white);
    device.flushCanvas();
    const std::vector<uint8_t> bytes = target.bytes();
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(pixel(bytes, x, 0)[1], 255) << x;
        EXPECT_EQ(pixel(bytes, x, 1)[1], 0) << x;
    }
    // Pixels 10 and 11, next to the line's end, are left unchecked; 12 is clearly past it.
    EXPECT_EQ(pixel(bytes, 12, 0)[1], 0);
}

TEST_F(Canvas, UntexturedAlphaBlendsAndModulatedIgnoresItsColour) {
    test::RenderTarget target(canvasSize, canvasSize);
    glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLRenderDevice device;
    device.beginCanvas(canvasSize, canvasSize);
    device.canvas()->drawRect(1, 0, 0, 8, 8, {1, 1, 1, 0.5f});
    // Modulated: source times destination twice over; a white source doubles the background.
    device.canvas()->drawRect(4, 8, 0, 8, 8, {0, 0, 0, 0});
    device.flushCanvas();
    const std::vector<uint8_t> bytes = target.bytes();
    const double background = std::round(0.25 * 255);
    // The background byte is 64. Half-transparent white over it gives 127.5 + 32 = 159.5, and the
    // modulated rectangle gives 2 * 64 = 128 although its colour is all zero.
    EXPECT_NEAR(pixel(bytes, 2, 2)[0], 0.5 * 255 + 0.5 * background, 1.0);
    EXPECT_NEAR(pixel(bytes, 10, 2)[0], 2 * background, 1.0);
    EXPECT_EQ(pixel(bytes, 2, 10)[0], background);
}

TEST_F(Canvas, TileMapsTexelsThroughTheTextureSize) {
    test::prepareEngineAndFireClasses();
    test::RenderTarget target(canvasSize, canvasSize);
    GLRenderDevice device;
    device.beginCanvas(canvasSize, canvasSize);
    UTexture* texture = test::makePalettedTexture("Tiles", 4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    // Texels (1, 0) to (2, 1) over pixels (0, 0) to (3, 1), nearest sampling.
    device.canvas()->drawTile(texture, 1, false, 0, 0, 4, 2, 1, 0, 2, 2, white);
    device.flushCanvas();
    const std::vector<uint8_t> bytes = target.bytes();
    // Two texels stretch over four pixels across, so each shows twice; down, two texels meet two
    // pixels. The texture's rows are 1 2 3 4 and 5 6 7 8, and the part from column 1 holds 2 3 and
    // 6 7.
    const uint8_t expected[2][4] = {{2, 2, 3, 3}, {6, 6, 7, 7}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t index = expected[y][x];
            EXPECT_EQ(pixel(bytes, x, y)[0], index) << x << "," << y;
            EXPECT_EQ(pixel(bytes, x, y)[1], 255 - index) << x << "," << y;
        }
    // A palette colour this low has a green near 255, so green 0 proves that the tile did not
    // reach pixel 4.
    EXPECT_EQ(pixel(bytes, 4, 0)[1], 0);
}

TEST_F(Canvas, SizeAtLeastOneDropsPendingVerticesAndTheClip) {
    test::RenderTarget target(canvasSize, canvasSize);
    GLRenderDevice device;
    GLCanvas& canvas = device.glCanvas();
    EXPECT_EQ(canvas.width(), 1.0f);
    EXPECT_EQ(canvas.height(), 1.0f);
    device.beginCanvas(canvasSize, canvasSize);
    canvas.setClip(0, 0, 4, 4);
    canvas.drawRect(1, 0, 0, 2, 2, white);
    // The log starts before the second beginCanvas, so the empty result at the end shows that the
    // queued rectangle was dropped and not drawn on the way.
    test::GLCallLog log;
    device.beginCanvas(0, -5);
    EXPECT_EQ(canvas.width(), 1.0f);
    EXPECT_EQ(canvas.height(), 1.0f);
    EXPECT_FALSE(canvas.pending());
    EXPECT_FALSE(canvas.clipOn());
    device.flushCanvas();
    EXPECT_TRUE(draws(log).empty());
}

TEST_F(Canvas, ClipFromNaNAndHugeFloatsStaysDefined) {
    test::RenderTarget target(canvasSize, canvasSize);
    GLRenderDevice device;
    device.beginCanvas(canvasSize, canvasSize);
    GLCanvas& canvas = device.glCanvas();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN becomes 0 and huge values are held at 2^30 either way, because converting them straight
    // to int32_t would be undefined.
    canvas.setClip(nan, -1e30f, 1e30f, nan);
    EXPECT_EQ((std::vector<int32_t>(canvas.clip(), canvas.clip() + 4)),
              (std::vector<int32_t>{0, -(1 << 30), 1 << 30, 0}));
    canvas.drawRect(1, 0, 0, 2, 2, white);
    canvas.setClip(1e30f, 1e30f, 1e30f, 1e30f);
    canvas.drawRect(1, 0, 0, 2, 2, white);
    device.flushCanvas();
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // GL counts the box from the bottom: height minus (y + h), here 16 - (2^30 + 2^30) =
    // -2147483632, which still fits a GLint. The sum itself is 2^31 and does not fit, hence the
    // 64-bit arithmetic.
    EXPECT_EQ(box[1], canvasSize - (int64_t{1} << 31));
}

} // namespace
} // namespace hv
