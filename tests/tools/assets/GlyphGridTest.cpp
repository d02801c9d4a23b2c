// Laying a font page's glyphs out again as framed cells: the empty-rectangle test, the splitting of gaps
// into cells, and the grid over whole pages worked out by hand.
#include "assets/fonts/GlyphGrid.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <tuple>

namespace hv::test {
namespace {

using compiler::GlyphFrame;
using GlyphBox = std::tuple<int64_t, int64_t, int64_t, int64_t>;
using Boxes = std::vector<GlyphBox>;

Boxes boxes(const std::vector<GlyphFrame>& frames) {
    Boxes out;
    for (const GlyphFrame& f : frames)
        out.emplace_back(f.x, f.y, f.width, f.height);
    return out;
}

// A page of zeros and a glyph list of 256 absent glyphs; codes below 128 are their own cells.
struct Page {
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> texels;
    std::vector<FontGlyph> glyphs = std::vector<FontGlyph>(256);

    Page(uint32_t w, uint32_t h) : width(w), height(h), texels(size_t(w) * h, 0) {}
    compiler::GlyphPage view() const { return {width, height, texels}; }
    void ink(uint32_t x, uint32_t y) { texels.at(size_t(y) * width + x) = 7; }
    void inkColumns(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t x = x0; x <= x1; ++x)
                ink(x, y);
    }
    // The cell whose frame's top-left pixel is (x, y) around an interior of w × h.
    void cell(int code, int32_t x, int32_t y, int32_t w, int32_t h) {
        glyphs.at(size_t(code)) = {x + 1, y + 1, w, h};
    }
    std::optional<Boxes> grid() const {
        std::vector<GlyphFrame> frames;
        if (!compiler::buildGlyphGrid(view(), glyphs, frames))
            return std::nullopt;
        return boxes(frames);
    }
};

TEST(GlyphGrid, EmptyRectangles) {
    Page page(8, 4);
    page.ink(5, 2);
    const compiler::GlyphPage view = page.view();
    struct Case {
        int64_t x0, y0, x1, y1;
        bool empty;
    };
    const Case cases[] = {
        {0, 0, 7, 1, true},
        {0, 0, 7, 3, false},
        {5, 2, 5, 2, false},
        {0, 0, 4, 3, true},
        {3, 1, 2, 1, true},
        {3, 3, 3, 2, true},
        {-1, 0, 0, 0, false},
        {0, -1, 0, 0, false},
        {0, 0, 8, 0, false},
        {0, 0, 0, 4, false},
        {7, 3, 7, 3, true},
        // Only the far bounds are checked against the page: a reversed range starting outside it is empty.
        {9, 0, 2, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compiler::glyphRectEmpty(view, c.x0, c.y0, c.x1, c.y1), c.empty)
            << c.x0 << " " << c.y0 << " " << c.x1 << " " << c.y1;
    // Texels past the bytes held are not empty.
    const std::vector<uint8_t> short_(10, 0);
    EXPECT_TRUE(compiler::glyphRectEmpty({8, 4, short_}, 0, 1, 1, 1));
    EXPECT_FALSE(compiler::glyphRectEmpty({8, 4, short_}, 0, 1, 2, 1));
}

// Cells 32 to 40 and 42 on one row of 3 × 4 cells four columns apart; 41 fills its gap.
TEST(GlyphGrid, GapInARowTakesTheSpaceBetweenItsNeighbours) {
    Page page(64, 8);
    for (int code = 32; code <= 42; ++code)
        if (code != 41)
            page.cell(code, 4 * (code - 32), 0, 3, 4);
    Boxes uniform;
    for (int i = 0; i <= 10; ++i)
        uniform.emplace_back(4 * i, 0, 3, 4);
    EXPECT_EQ(page.grid(), uniform);

    // The gap's top and bottom frame rows must be empty.
    for (uint32_t row : {0u, 5u}) {
        Page inked = page;
        inked.ink(38, row);
        EXPECT_EQ(inked.grid(), std::nullopt) << row;
    }
}

TEST(GlyphGrid, AbsentCellsInARowNeedOneEmptyColumnLessThanTheirCount) {
    Page page(64, 8);
    for (int code = 32; code <= 40; ++code)
        page.cell(code, 4 * (code - 32), 0, 3, 4);
    page.cell(44, 48, 0, 3, 4);
    // Between column 36 (40's right frame) and 48 (44's left frame) only columns 40 and 45 are empty.
    page.inkColumns(37, 39, 1, 4);
    page.inkColumns(41, 44, 1, 4);
    page.inkColumns(46, 47, 1, 4);
    std::optional<Boxes> grid = page.grid();
    ASSERT_TRUE(grid);
    ASSERT_EQ(grid->size(), 13u);
    EXPECT_EQ(Boxes(grid->begin() + 9, grid->end()),
              (Boxes{{36, 0, 3, 4}, {40, 0, 4, 4}, {45, 0, 2, 4}, {48, 0, 3, 4}}));

    page.inkColumns(45, 45, 1, 1);
    EXPECT_EQ(page.grid(), std::nullopt);
}

// Cells 32 to 35 end the first row of 3 × 4 cells; 36 and 37 are absent; 38 starts the row below at y 5.
TEST(GlyphGrid, GapAtARowBoundaryIsSplitBetweenTheRows) {
    const auto layout = [](int32_t firstX, int32_t nextX) {
        Page page(32, 12);
        for (int code = 32; code <= 35; ++code)
            page.cell(code, firstX + 4 * (code - 32), 0, 3, 4);
        page.cell(38, nextX, 5, 3, 4);
        return page;
    };
    {
        SCOPED_TRACE("both cells before the next row's first, at its first empty column");
        const Page page = layout(0, 8);
        const std::optional<Boxes> grid = page.grid();
        ASSERT_TRUE(grid);
        EXPECT_EQ(Boxes(grid->begin() + 4, grid->end()), (Boxes{{0, 5, 0, 4}, {1, 5, 6, 4}, {8, 5, 3, 4}}));
    }
    {
        SCOPED_TRACE("no empty column before the next row: one cell at each end");
        Page page = layout(0, 8);
        page.inkColumns(1, 7, 6, 9);
        // Column 20 is the only empty one after the first row's right frame column 16.
        page.inkColumns(17, 19, 1, 4);
        page.inkColumns(21, 30, 1, 4);
        const std::optional<Boxes> grid = page.grid();
        ASSERT_TRUE(grid);
        EXPECT_EQ(Boxes(grid->begin() + 4, grid->end()), (Boxes{{16, 0, 3, 4}, {0, 5, 7, 4}, {8, 5, 3, 4}}));
    }
    {
        SCOPED_TRACE("the next row starts at the left margin of the first: both cells end the first row");
        Page page = layout(4, 4);
        // Columns 23 and 27 are the empty ones after the row's right frame column 20.
        page.inkColumns(21, 30, 1, 4);
        page.texels[1 * 32 + 23] = page.texels[2 * 32 + 23] = page.texels[3 * 32 + 23] =
            page.texels[4 * 32 + 23] = 0;
        page.texels[1 * 32 + 27] = page.texels[2 * 32 + 27] = page.texels[3 * 32 + 27] =
            page.texels[4 * 32 + 27] = 0;
        const std::optional<Boxes> grid = page.grid();
        ASSERT_TRUE(grid);
        EXPECT_EQ(Boxes(grid->begin() + 4, grid->end()), (Boxes{{20, 0, 2, 4}, {23, 0, 3, 4}, {4, 5, 3, 4}}));
    }
    {
        SCOPED_TRACE("a whole row missing: the gap spans two boundaries and the first row has no room");
        Page page(13, 16);
        for (int code = 32; code <= 34; ++code)
            page.cell(code, 4 * (code - 32), 0, 3, 4);
        for (int code = 38; code <= 40; ++code)
            page.cell(code, 4 * (code - 38), 10, 3, 4);
        EXPECT_EQ(page.grid(), std::nullopt);
    }
}

TEST(GlyphGrid, PresentCellsMustStartAt32AndLieInsideThePage) {
    {
        Page page(16, 8);
        EXPECT_EQ(page.grid(), Boxes{});
        page.glyphs.resize(40);
        EXPECT_EQ(page.grid(), Boxes{});
    }
    {
        Page page(16, 8);
        page.cell(33, 0, 0, 3, 4);
        EXPECT_EQ(page.grid(), std::nullopt);
    }
    struct Case {
        const char* what;
        FontGlyph glyph;
    };
    const Case refused[] = {
        {"touches the left edge", {0, 1, 3, 4}},
        {"touches the top edge", {1, 0, 3, 4}},
        {"reaches the last column", {1, 1, 15, 4}},
        {"reaches the last row", {1, 1, 3, 7}},
        {"negative width", {1, 1, -1, 4}},
        {"negative height", {1, 1, 3, -2}},
        {"overflowing x + width", {INT32_MAX, 1, INT32_MAX, 4}},
        {"overflowing x - 1", {INT32_MIN, 1, 3, 4}},
    };
    for (const Case& c : refused) {
        Page page(16, 8);
        page.glyphs[32] = c.glyph;
        EXPECT_EQ(page.grid(), std::nullopt) << c.what;
    }
    Page fits(16, 8);
    fits.glyphs[32] = {1, 1, 14, 6};
    EXPECT_EQ(fits.grid(), (Boxes{{0, 0, 14, 6}}));
}

} // namespace
} // namespace hv::test
