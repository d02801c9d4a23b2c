// The floor lofter: its grid operations, the polys it builds (count, order, splits, rounding), the solid
// they close (volume summed by hand over the cells), and the order of its refusals.
#include "BrushFixture.h"
#include "SolidChecks.h"

#include "brush/BuilderGeometry.h"
#include "brush/FloorLofter.h"
#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv {
namespace {

using test::closed;
using test::volume;

// The poly bound is process-wide, so it is set to its maximum before each test as well as after
// it.
class FloorLofterBuild : public test::BrushFixture {
protected:
    void SetUp() override {
        BrushFixture::SetUp();
        setBuilderPolyLimit(maxBuilderPolys);
    }
    void TearDown() override { setBuilderPolyLimit(maxBuilderPolys); }

    // The sizes must be set before resizeGrid, which allocates (cellsX + 1) × (cellsY + 1) heights
    // and cellsX × cellsY reversed flags, all zero in a new lofter. build refuses a lofter whose
    // arrays do not match its cell counts.
    static FloorLofter grid(int32_t cellsX, int32_t cellsY, double cellSize = 64) {
        FloorLofter lofter;
        lofter.cellsX = cellsX;
        lofter.cellsY = cellsY;
        lofter.cellSize = cellSize;
        lofter.resizeGrid();
        return lofter;
    }
};

// The polys with every corner of the list that lies inside one of their edges added to that edge: the
// bottom spans the whole grid while the skirts meet it cell by cell, so it is closed only across these
// T-junctions.
std::vector<Poly> withEdgesSplit(std::vector<Poly> list) {
    // The corners are gathered before any poly changes, so the result does not depend on the order
    // in which the polys are handled.
    std::vector<Vector> corners;
    for (const Poly& p : list)
        corners.insert(corners.end(), p.vertices.begin(), p.vertices.end());
    for (Poly& p : list) {
        std::vector<Vector> out;
        for (size_t i = 0; i < p.vertices.size(); ++i) {
            // The modulo closes the outline: the last edge runs from the last corner back to the
            // first.
            const Vector a = p.vertices[i], b = p.vertices[(i + 1) % p.vertices.size()];
            const Vector ab = b - a;
            std::vector<std::pair<double, Vector>> inside;
            for (const Vector& v : corners) {
                const Vector av = v - a;
                // This is the position along the edge, 0 at a and 1 at b. In a grid of 2 × 1 cells
                // of size 64, the bottom edge from x = −64 to 64 meets the skirt corner at x = 0
                // with t = 0.5. An edge of no length gives NaN, which fails the comparisons below,
                // so nothing is inserted.
                const double t = double(dot(av, ab)) / double(dot(ab, ab));
                // The strict bounds leave out the edge's own ends, and the cross product leaves
                // out corners off its line. The last condition is needed because neighbouring
                // polys repeat the same corner in the list.
                if (t > 0 && t < 1 && sizeSquared(cross(av, ab)) < 1e-6f &&
                    std::none_of(inside.begin(), inside.end(), [&](const auto& e) { return e.second == v; }))
                    inside.emplace_back(t, v);
            }
            // Corners are found in list order, so they have to be sorted by position before the
            // edge can be walked through them.
            std::sort(inside.begin(), inside.end(),
                      [](const auto& l, const auto& r) { return l.first < r.first; });
            out.push_back(a);
            for (const auto& e : inside)
                out.push_back(e.second);
        }
        p.vertices = std::move(out);
    }
    return list;
}

// Pixels count up from 0 row by row, so a height in the result shows which pixel it came from, as
// long as there are no more than 256 of them.
HeightImage imageOf(int32_t width, int32_t height) {
    HeightImage image{width, height, {}};
    for (int32_t i = 0; i < width * height; ++i)
        image.pixels.push_back(static_cast<uint8_t>(i));
    return image;
}

TEST(FloorLofterGrid, ResizeKeepsPositionsAndZeroFills) {
    FloorLofter lofter;
    lofter.cellsX = 2;
    lofter.cellsY = 1;
    lofter.heights = {1, 2, 3, 4, 5, 6};
    lofter.reversed = {1, 1};
    lofter.cellsX = 3;
    // Growing from 2 × 1 to 3 × 1 cells needs 4 × 2 = 8 heights and 3 flags; the old entries keep
    // their index and zeros are added at the end.
    lofter.resizeGrid();
    EXPECT_EQ(lofter.heights, (std::vector<double>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(lofter.reversed, (std::vector<uint8_t>{1, 1, 0}));
    EXPECT_EQ(lofter.height(1, 1), 6); // not re-laid out: (1, 1) is entry 5 now
    lofter.cellsX = 1;
    // Shrinking to 1 × 1 cells keeps the first 4 heights and the first flag and cuts the rest from
    // the end.
    lofter.resizeGrid();
    EXPECT_EQ(lofter.heights, (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(lofter.reversed, (std::vector<uint8_t>{1}));
}

TEST(FloorLofterGrid, ImageMakesOneVertexPerPixel) {
    // Three by two pixels are the corners of 2 × 1 cells, and each pixel value is multiplied by 2
    // to give its height.
    const FloorLofter lofter(imageOf(3, 2), 32, 2, 16);
    EXPECT_EQ(lofter.cellsX, 2);
    EXPECT_EQ(lofter.cellsY, 1);
    EXPECT_EQ(lofter.cellSize, 32);
    EXPECT_EQ(lofter.renderScale, 1);
    EXPECT_EQ(lofter.baseDepth, 16);
    EXPECT_EQ(lofter.heights, (std::vector<double>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(lofter.reversed, (std::vector<uint8_t>{0, 0}));
    // One pixel in either direction leaves no cell between corners, so both arrays stay empty.
    for (const HeightImage& thin : {imageOf(1, 3), imageOf(3, 1)}) {
        const FloorLofter empty(thin, 32, 2, 16);
        EXPECT_TRUE(empty.heights.empty());
        EXPECT_TRUE(empty.reversed.empty());
    }
}

TEST(FloorLofterGrid, HeightMapIsCutToTheGridAndZeroOutside) {
    FloorLofter lofter;
    lofter.cellsX = 2;
    lofter.cellsY = 2;
    // The grid is filled with 7 so that the zeros in the result can only come from applyHeightMap.
    lofter.heights.assign(9, 7);
    lofter.reversed = {0, 1, 0, 1};
    // The grid has 3 × 3 corners. The image supplies two columns, so the third becomes 0, and its
    // fourth row is ignored. The reversed flags are not touched.
    lofter.applyHeightMap(imageOf(2, 4), 0.5); // narrower and taller than the grid
    EXPECT_EQ(lofter.heights, (std::vector<double>{0, 0.5, 0, 1, 1.5, 0, 2, 2.5, 0}));
    EXPECT_EQ(lofter.reversed, (std::vector<uint8_t>{0, 1, 0, 1}));
}

TEST(FloorLofterGrid, VertexPositionsAreCentredScaledAndRounded) {
    FloorLofter lofter;
    lofter.cellsX = 1;
    lofter.cellsY = 1;
    lofter.cellSize = 6.2831853;
    lofter.baseDepth = 10;
    lofter.renderScale = 1;
    lofter.heights = {0, -0.00004, 0, 0};
    BuilderGeometry g;
    g.beginPoly("x", 2);
    // The arguments after the geometry are the corner number within the poly, counted from 1, the
    // index of the grid corner, and whether to use the base instead of the height. Index 1 is the
    // corner at positive x and negative y; index 2 is the opposite one.
    lofter.setPolyVertex(g, 1, 1, false);
    lofter.setPolyVertex(g, 2, 2, true);
    // x = 3.14159265 is cut down to 3.1415, −3.14159265 to −3.1416, −0.00004 to −0.0001.
    EXPECT_EQ(g.pending[0], (Vector{3.1415f, -3.1416f, -0.0001f}));
    EXPECT_EQ(g.pending[1], (Vector{-3.1416f, 3.1415f, -10.0f}));
    lofter.renderScale = 2;
    lofter.setPolyVertex(g, 2, 2, true);
    // Scaling comes before rounding: 6.2831853 is cut to 6.2831, whereas doubling the rounded
    // 3.1415 would give 6.283.
    EXPECT_EQ(g.pending[1], (Vector{-6.2832f, 6.2831f, -20.0f}));
}

TEST_F(FloorLofterBuild, FlatGridIsOneQuadPerCell) {
    UObject* actor = brushActor();
    std::string error;
    ASSERT_TRUE(grid(4, 4).build(actor, &error)) << error;
    // There are 16 tops, 4 skirts on each of the two row sides, 4 on each of the two column sides,
    // and one bottom.
    EXPECT_EQ(polysOf(actor).size(), 16u + 8u + 8u + 1u);
    EXPECT_EQ(scriptValueAt<Name>(*actor, offsets::Actor::Group), Name("Floor"));
    // The bottom's long edges have no corners where the skirts meet, so the edges are split before
    // the brush is tested for being closed.
    EXPECT_TRUE(closed(withEdgesSplit(polysOf(actor))));
    EXPECT_NEAR(volume(polysOf(actor)), 256.0 * 256.0 * 64.0, 1e-6);

    // Flat cells are not merged, and the polys come in the order top, row-0 skirt, last-row skirt, then
    // the column skirts row by row, then the bottom.
    ASSERT_TRUE(grid(2, 1).build(actor, &error)) << error;
    const char* names[] = {"FloorTOP",    "FloorTOP",    "FloorXSIDE1", "FloorXSIDE1", "FloorXSIDE2",
                           "FloorXSIDE2", "FloorYSIDE1", "FloorYSIDE2", "FloorBOTTOM"};
    ASSERT_EQ(polysOf(actor).size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(polysOf(actor)[i].itemName, Name(names[i])) << i;
    // One quad spans the whole grid of 128 × 64 units, wound so that it faces down.
    EXPECT_EQ(polysOf(actor)[8].vertices,
              (std::vector<Vector>{{-64, 32, -64}, {64, 32, -64}, {64, -32, -64}, {-64, -32, -64}}));
}

TEST_F(FloorLofterBuild, RaisedCornerSplitsAlongTheChosenDiagonal) {
    FloorLofter lofter = grid(1, 1);
    lofter.height(1, 1) = 8; // C
    const Vector a{-32, -32, 0}, b{32, -32, 0}, c{32, 32, 8}, d{-32, 32, 0};
    UObject* actor = brushActor();
    ASSERT_TRUE(lofter.build(actor));
    // The cell is no longer flat, so it takes two triangles; with four skirts and the bottom that
    // makes seven polys.
    ASSERT_EQ(polysOf(actor).size(), 7u);
    EXPECT_EQ(polysOf(actor)[0].vertices, (std::vector<Vector>{a, b, c}));
    EXPECT_EQ(polysOf(actor)[1].vertices, (std::vector<Vector>{a, c, d}));
    // A reversed cell is cut from b to d instead of from a to c, so the raised corner belongs to
    // just one of its triangles.
    lofter.reversed[0] = 1;
    ASSERT_TRUE(lofter.build(actor));
    EXPECT_EQ(polysOf(actor)[0].vertices, (std::vector<Vector>{b, c, d}));
    EXPECT_EQ(polysOf(actor)[1].vertices, (std::vector<Vector>{b, d, a}));
    EXPECT_TRUE(closed(withEdgesSplit(polysOf(actor))));
}

// A grid of pseudo-random heights with flat patches and reversed cells: the brush is closed and its
// volume is the sum over the top polys of their area times their mean height above the base.
TEST_F(FloorLofterBuild, RandomGridIsClosedWithItsVolume) {
    FloorLofter lofter = grid(6, 4, 16);
    lofter.renderScale = 0.5;
    lofter.baseDepth = 32;
    uint32_t state = 12345;
    for (double& h : lofter.heights) {
        // The generator is written out with unsigned arithmetic that wraps, so the heights are the
        // same with any standard library.
        state = state * 1103515245u + 12345u;
        // Heights run from −16 to 47, which keeps each corner above the base at −32.
        h = static_cast<double>(static_cast<int32_t>((state >> 16) % 64) - 16);
    }
    for (int32_t r = 1; r <= 2; ++r)
        for (int32_t c = 3; c <= 4; ++c)
            lofter.height(c, r) = 5; // cell (3, 1) is flat
    // Each third cell is reversed, among them entry 1 × 6 + 3 = 9, the flat cell (3, 1). A flat
    // cell makes one quad, so its flag must have no effect.
    for (size_t i = 0; i < lofter.reversed.size(); i += 3)
        lofter.reversed[i] = 1;

    double expected = 0;
    size_t tops = 0;
    const double area = lofter.cellSize * lofter.cellSize;
    for (int32_t r = 0; r < lofter.cellsY; ++r)
        for (int32_t c = 0; c < lofter.cellsX; ++c) {
            const double ha = lofter.height(c, r), hb = lofter.height(c + 1, r),
                         hc = lofter.height(c + 1, r + 1), hd = lofter.height(c, r + 1),
                         base = lofter.baseDepth;
            if (ha == hb && ha == hc && ha == hd) {
                expected += area * (ha + base);
                tops += 1;
            } else if (lofter.reversed[static_cast<size_t>(r * lofter.cellsX + c)] == 0) {
                // The volume under a triangle is its area times the mean of its three corner
                // heights above the base, and the diagonal decides which corners go together.
                expected += area / 2 * ((ha + hb + hc) / 3 + base) + area / 2 * ((ha + hc + hd) / 3 + base);
                tops += 2;
            } else {
                expected += area / 2 * ((hb + hc + hd) / 3 + base) + area / 2 * ((hb + hd + ha) / 3 + base);
                tops += 2;
            }
        }
    // The render scale of 0.5 applies to all three axes, so the volume shrinks by 0.5³ = 0.125.
    expected *= 0.125;
    // The 24 cells would make 24 tops if all were flat and 48 if none were; a count strictly
    // between shows that both kinds are present.
    ASSERT_GT(tops, 24u);
    ASSERT_LT(tops, 48u);

    UObject* actor = brushActor();
    std::string error;
    ASSERT_TRUE(lofter.build(actor, &error)) << error;
    EXPECT_EQ(polysOf(actor).size(), tops + 2 * 6 + 2 * 4 + 1);
    EXPECT_TRUE(closed(withEdgesSplit(polysOf(actor))));
    // The scaled coordinates are multiples of one half, which the coordinate rounding leaves
    // exact, so a very tight tolerance holds.
    EXPECT_NEAR(volume(polysOf(actor)), expected, 1e-9 * expected);
}

TEST_F(FloorLofterBuild, RefusalsComeInOrderAndLeaveTheBrush) {
    // Each case starts from a valid grid of 2 × 2 cells and changes it, so the refusal can only
    // come from that change.
    auto with = [](auto change) {
        FloorLofter lofter = grid(2, 2);
        change(lofter);
        return lofter;
    };
    const std::string cells = "The grid must have between 1 and 128 cells on each side";
    const std::string positive = "Cell size and render scale must be positive";
    const std::string sizes = "The floor grid is not initialized";
    const std::string above = "Every vertex must be above the base";
    const struct {
        const char* what;
        FloorLofter lofter;
        std::string error;
    } cases[] = {
        {"no cells across", with([](FloorLofter& l) {
             l.cellsX = 0;
             // This second fault alone would give the cell size message, so the case shows that
             // the cell counts are checked first.
             l.cellSize = 0;
         }),
         cells},
        {"129 cells down", with([](FloorLofter& l) { l.cellsY = 129; }), cells},
        {"negative cells", with([](FloorLofter& l) { l.cellsX = -1; }), cells},
        {"cell size 0", with([](FloorLofter& l) {
             l.cellSize = 0;
             // Clearing the heights adds a size mismatch, which must be reported only after the
             // cell size.
             l.heights.clear();
         }),
         positive},
        {"negative render scale", with([](FloorLofter& l) { l.renderScale = -1; }), positive},
        {"NaN cell size", with([](FloorLofter& l) { l.cellSize = std::nan(""); }), positive},
        {"heights short", with([](FloorLofter& l) {
             l.heights.pop_back();
             // A height below the base would also be refused, but the array sizes have to be
             // checked before the heights are read.
             l.heights[0] = -100;
         }),
         sizes},
        {"reversed long", with([](FloorLofter& l) { l.reversed.push_back(0); }), sizes},
        {"cells changed without resizing", with([](FloorLofter& l) { l.cellsX = 3; }), sizes},
        {"base 0, height 0", with([](FloorLofter& l) {
             l.baseDepth = 0;
             l.heights.assign(9, 1);
             // A height equal to the base is refused too: with a depth of 0, a corner at 0 leaves
             // no thickness there.
             l.height(2, 2) = 0;
         }),
         above},
        {"at the base", with([](FloorLofter& l) { l.height(1, 1) = -64; }), above},
        {"NaN height", with([](FloorLofter& l) { l.height(0, 0) = std::nan(""); }), above},
    };
    UObject* actor = brushActor();
    ASSERT_TRUE(grid(1, 1).build(actor));
    // The brush starts with polys from a valid build, so a refusal that cleared or replaced them
    // would change the count.
    const std::vector<Poly> before = polysOf(actor);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(c.lofter.build(actor, &error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(polysOf(actor).size(), before.size());
    }
    // A corner only 0.01 above the base at −64 is accepted, which fixes the limit from the other
    // side.
    EXPECT_TRUE(with([](FloorLofter& l) { l.height(1, 1) = -63.99; }).build(actor));
}

TEST_F(FloorLofterBuild, PolyLimitFailsWithItsTextAndLeavesTheBrush) {
    UObject* actor = brushActor();
    ASSERT_TRUE(grid(2, 2).build(actor));
    const std::vector<Poly> before = polysOf(actor);
    setBuilderPolyLimit(5); // a flat 1 × 1 grid makes 6 polys
    std::string error;
    // build reports the exceeded bound through its return value and the error text, so the caller
    // gets no exception.
    EXPECT_FALSE(grid(1, 1).build(actor, &error));
    EXPECT_EQ(error, "The brush would have more than 5 polygons");
    EXPECT_EQ(polysOf(actor).size(), before.size());
    EXPECT_EQ(polysOf(actor)[0].vertices, before[0].vertices);
    // The bound is inclusive: one top, four skirts and the bottom make exactly 6 polys, and that
    // is allowed.
    setBuilderPolyLimit(6);
    EXPECT_TRUE(grid(1, 1).build(actor, &error)) << error;
}

TEST_F(FloorLofterBuild, ImagesBuildUpTo129PixelsASide) {
    const struct {
        int32_t width, height;
        bool builds;
    } cases[] = {{2, 2, true},     {1, 5, false},     {5, 1, false},
                 {129, 129, true}, {130, 130, false}, {130, 2, false}};
    // An image has one more pixel than cells on each side, so 129 pixels reach the limit of 128
    // cells and 130 pass it. A side of one pixel gives 0 cells and falls below the minimum.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        HeightImage image{c.width, c.height,
                          std::vector<uint8_t>(static_cast<size_t>(c.width * c.height), 3)};
        std::string error;
        EXPECT_EQ(FloorLofter(image, 16, 2, 64).build(brushActor(), &error), c.builds);
        if (!c.builds) {
            EXPECT_EQ(error, "The grid must have between 1 and 128 cells on each side");
        }
    }
}

} // namespace
} // namespace hv
