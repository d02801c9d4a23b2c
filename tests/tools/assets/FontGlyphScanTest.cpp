// The glyph scan on generated font images, and its character-code table against a copy typed from the
// code chart.
#include "assets/fonts/FontGlyphScan.h"

#include "package/resources/MipMap.h"

#include <gtest/gtest.h>

#include <tuple>

namespace hv::test {
namespace {

using Rect = std::tuple<int32_t, int32_t, int32_t, int32_t>;

Rect glyphRect(const FontGlyph& glyph) {
    return {glyph.x, glyph.y, glyph.width, glyph.height};
}

// An image of zeros into which frames of index 255 are drawn.
struct FontCanvas {
    MipMap mip;
    FontCanvas(uint32_t width, uint32_t height) {
        mip.uSize = width;
        mip.vSize = height;
        mip.data.assign(size_t(width) * height, 0);
    }
    void set(uint32_t x, uint32_t y) { mip.data.at(size_t(y) * mip.uSize + x) = 255; }
    // The frame whose top-left pixel is (x, y) around an interior of w × h.
    void frame(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
        for (uint32_t i = x; i <= x + w + 1; ++i) {
            set(i, y);
            set(i, y + h + 1);
        }
        for (uint32_t j = y; j <= y + h + 1; ++j) {
            set(x, j);
            set(x + w + 1, j);
        }
    }
};

int presentCount(const std::array<FontGlyph, 256>& glyphs) {
    int count = 0;
    for (const FontGlyph& glyph : glyphs)
        count += glyphRect(glyph) != Rect{};
    return count;
}

TEST(FontGlyphScan, CodeTableMatchesTheChart) {
    // Cells of codes 160 to 255, eight to a line.
    constexpr int chart[96] = {
        0,   173, 184, 156, 207, 190, 124, 245, 0,   184, 166, 174, 170, 196, 169, 238,
        248, 241, 253, 252, 239, 230, 244, 250, 247, 251, 248, 175, 172, 171, 243, 168,
        183, 181, 182, 199, 142, 143, 146, 128, 212, 144, 210, 211, 222, 214, 215, 216,
        209, 165, 227, 224, 226, 229, 153, 158, 157, 235, 233, 234, 154, 237, 231, 225,
        133, 160, 131, 196, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139,
        208, 164, 149, 162, 147, 228, 148, 246, 155, 151, 163, 150, 129, 236, 232, 152};
    for (int code = 0; code < 256; ++code) {
        const int expected = code < 128 ? code : code < 160 ? 0 : chart[code - 160];
        EXPECT_EQ(compiler::fontCellOfCode(uint8_t(code)), expected) << code;
    }
}

TEST(FontGlyphScan, SimpleImages) {
    {
        SCOPED_TRACE("no frame at all");
        FontCanvas canvas(16, 8);
        canvas.mip.data[17] = 254;
        EXPECT_EQ(presentCount(compiler::scanFontGlyphs(canvas.mip)), 0);
    }
    {
        SCOPED_TRACE("one cell");
        FontCanvas canvas(16, 8);
        canvas.frame(4, 1, 3, 2);
        const auto glyphs = compiler::scanFontGlyphs(canvas.mip);
        EXPECT_EQ(glyphRect(glyphs[32]), Rect(5, 2, 3, 2));
        EXPECT_EQ(presentCount(glyphs), 1);
    }
    {
        SCOPED_TRACE("a top line that runs to the end without a corner");
        FontCanvas canvas(8, 4);
        for (uint32_t x = 2; x < 8; ++x)
            canvas.set(x, 3);
        EXPECT_EQ(presentCount(compiler::scanFontGlyphs(canvas.mip)), 0);
    }
}

TEST(FontGlyphScan, RowAdvancesByItsTallestCell) {
    FontCanvas canvas(16, 16);
    canvas.frame(0, 0, 3, 2);
    canvas.frame(4, 0, 3, 4);
    // The next row's top line is the taller cell's bottom line, below the shorter one's.
    canvas.frame(0, 5, 2, 1);
    const auto glyphs = compiler::scanFontGlyphs(canvas.mip);
    EXPECT_EQ(glyphRect(glyphs[32]), Rect(1, 1, 3, 2));
    EXPECT_EQ(glyphRect(glyphs[33]), Rect(5, 1, 3, 4));
    EXPECT_EQ(glyphRect(glyphs[34]), Rect(1, 6, 2, 1));
    EXPECT_EQ(presentCount(glyphs), 3);
}

TEST(FontGlyphScan, StopsAfter224CellsAndMapsCodesToCells) {
    // 230 cells of 1 × 1 sharing their frames, twenty to a row: cell 32 + k sits at column k % 20, row k / 20.
    FontCanvas canvas(64, 32);
    for (uint32_t k = 0; k < 230; ++k)
        canvas.frame(2 * (k % 20), 2 * (k / 20), 1, 1);
    const auto cell = [](int number) {
        const int k = number - 32;
        return Rect(1 + 2 * (k % 20), 1 + 2 * (k / 20), 1, 1);
    };
    const auto glyphs = compiler::scanFontGlyphs(canvas.mip);
    EXPECT_EQ(glyphRect(glyphs[32]), cell(32));
    EXPECT_EQ(glyphRect(glyphs[65]), Rect(27, 3, 1, 1)); // the 34th cell
    EXPECT_EQ(glyphRect(glyphs[65]), cell(65));
    EXPECT_EQ(glyphRect(glyphs[127]), cell(127));
    EXPECT_EQ(glyphRect(glyphs[233]), cell(130));
    EXPECT_EQ(glyphRect(glyphs[176]), cell(248));
    EXPECT_EQ(glyphRect(glyphs[186]), cell(248));
    EXPECT_EQ(glyphRect(glyphs[166]), cell(124));
    for (int code : {0, 31, 128, 160, 168})
        EXPECT_EQ(glyphRect(glyphs[size_t(code)]), Rect()) << code;
}

TEST(FontGlyphScan, ReadsNothingPastThePixelBytes) {
    {
        SCOPED_TRACE("frames on the last row and the last column");
        FontCanvas canvas(6, 4);
        canvas.frame(0, 0, 4, 2);
        canvas.mip.data.shrink_to_fit();
        const auto glyphs = compiler::scanFontGlyphs(canvas.mip);
        EXPECT_EQ(glyphRect(glyphs[32]), Rect(1, 1, 4, 2));
        // The walk from the right line runs on into the next row, whose left line gives it a corner at once.
        EXPECT_EQ(glyphRect(glyphs[33]), Rect(6, 1, 0, 0));
        EXPECT_EQ(presentCount(glyphs), 2);
    }
    {
        SCOPED_TRACE("fewer bytes than width × height");
        MipMap mip;
        mip.uSize = 4;
        mip.vSize = 4;
        mip.data = {0, 255, 255, 255, 255, 0};
        EXPECT_EQ(presentCount(compiler::scanFontGlyphs(mip)), 0);
    }
}

} // namespace
} // namespace hv::test
