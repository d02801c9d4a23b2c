// The 2D shape document: the default square, grid snapping and the split, delete and flip edits.
#include "brush/ShapeDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hv {
namespace {

// Turns a shape into plain coordinate pairs so that one EXPECT_EQ compares a whole outline. The
// comparison is exact and ordered, so the tests also pin the starting point and the winding.
std::vector<std::pair<double, double>> pairs(const Shape& shape) {
    std::vector<std::pair<double, double>> out;
    for (const ShapePoint& p : shape)
        out.emplace_back(p.x, p.y);
    return out;
}

using Pairs = std::vector<std::pair<double, double>>;

TEST(ShapeDocument, NewDocumentHoldsTheDefaultSquareAtTheOrigin) {
    const ShapeEditor document = ShapeEditor::newDocument();
    EXPECT_EQ(document.originX, 0);
    EXPECT_EQ(document.originY, 0);
    ASSERT_EQ(document.shapes.size(), 1u);
    EXPECT_EQ(pairs(document.shapes[0]), (Pairs{{-128, -128}, {-128, 128}, {128, 128}, {128, -128}}));
}

TEST(ShapeDocument, SnapRoundsHalvesAwayFromZeroInDouble) {
    const struct {
        double x, y, grid, ex, ey;
    } cases[] = {
        {8, -8, 16, 16, -16},
        {7.99, 0, 16, 0, 0},
        {-24, 24, 16, -32, 32},  // -1.5 and 1.5 go away from zero
        {5, 7, 0, 5, 7},
        {5, 7, -5, 5, 7},
        {3e38, -3e38, 16, 3e38, -3e38}, // far beyond any integer type, still the exact multiple
        {0.3, 0.7, 0.25, 0.25, 0.75},
    };
    // On a grid of 16, 8 is exactly half a step and goes out to 16, while 7.99 is just under half
    // and falls to 0. A grid of zero or less hands the point back as it came.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " grid " << c.grid);
        const auto [x, y] = snapToShapeGrid(c.x, c.y, c.grid);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
        EXPECT_EQ(x, c.ex);
        EXPECT_EQ(y, c.ey);
    }
}

TEST(ShapeDocument, SplitInsertsTheMidpointAfterTheSide) {
    Shape closing = defaultShape();
    // Side 3 runs from the last point (128, -128) back to the first, so its midpoint (0, -128)
    // goes to the end of the list and the starting point keeps its place.
    splitShapeSide(closing, 3, 0);
    EXPECT_EQ(pairs(closing), (Pairs{{-128, -128}, {-128, 128}, {128, 128}, {128, -128}, {0, -128}}));

    Shape first = defaultShape();
    splitShapeSide(first, 0, 16);
    EXPECT_EQ(pairs(first), (Pairs{{-128, -128}, {-128, 0}, {-128, 128}, {128, 128}, {128, -128}}));

    // The midpoint (-128, -60) snaps to (-128, -64) on a grid of 16, but stays without one.
    Shape snapped{{-128, -128}, {-128, 8}, {128, 8}};
    Shape unsnapped = snapped;
    splitShapeSide(snapped, 0, 16);
    splitShapeSide(unsnapped, 0, 0);
    EXPECT_EQ(snapped[1].y, -64);
    EXPECT_EQ(unsnapped[1].y, -60);

    // Index 4 equals the point count, which makes it the first one past the last side; such an
    // index leaves the shape alone.
    for (uint64_t index : {uint64_t{4}, uint64_t{99}}) {
        Shape unchanged = defaultShape();
        splitShapeSide(unchanged, index, 16);
        EXPECT_EQ(pairs(unchanged), pairs(defaultShape())) << index;
    }
}

TEST(ShapeDocument, DeleteKeepsAtLeastThreePoints) {
    Shape triangle{{0, 0}, {1, 0}, {0, 1}};
    EXPECT_FALSE(deleteShapeVertex(triangle, 0));
    EXPECT_EQ(triangle.size(), 3u);

    Shape square = defaultShape();
    // The triangle above is refused for its size although index 0 exists. Here the square could
    // spare a point, but index 4 is out of range.
    EXPECT_FALSE(deleteShapeVertex(square, 4));
    EXPECT_EQ(pairs(square), pairs(defaultShape()));
    EXPECT_TRUE(deleteShapeVertex(square, 1));
    EXPECT_EQ(pairs(square), (Pairs{{-128, -128}, {128, 128}, {128, -128}}));
}

TEST(ShapeDocument, FlipMirrorsAboutTheOriginAndKeepsTheWinding) {
    ShapeEditor document = ShapeEditor::newDocument();
    document.flip(true);
    EXPECT_EQ(pairs(document.shapes[0]), pairs(defaultShape()));

    // With the origin at 16 each x becomes 32 - x, so -128 goes to 160 and 128 to -96. Mirroring
    // alone would turn the winding round, so the order of the points is reversed too.
    document.originX = 16;
    document.flip(true);
    EXPECT_EQ(pairs(document.shapes[0]), (Pairs{{-96, -128}, {-96, 128}, {160, 128}, {160, -128}}));

    ShapeEditor vertical = ShapeEditor::newDocument();
    vertical.originY = 10;
    vertical.shapes.push_back({{0, 0}, {5, 1}, {2, 7}});
    const ShapeEditor before = vertical;
    vertical.flip(false);
    // Each y becomes 20 - y and the order is reversed, so the last point (2, 7) comes first as (2,
    // 13).
    EXPECT_EQ(pairs(vertical.shapes[1]), (Pairs{{2, 13}, {5, 19}, {0, 20}}));
    vertical.flip(false);
    for (size_t s = 0; s < before.shapes.size(); ++s)
        EXPECT_EQ(pairs(vertical.shapes[s]), pairs(before.shapes[s])) << s;
    EXPECT_EQ(vertical.originY, 10);
}

} // namespace
} // namespace hv
