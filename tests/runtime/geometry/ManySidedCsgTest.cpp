// Brushes of many sides added to a room, and a grid of rooms as a level rebuild makes it: the bytes of the
// level's geometry are pinned, so that a faster point search, filter or merge shows here the moment it
// changes a single point or node.
#include "GeometryFixtures.h"
#include "support/ModelDigest.h"

#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/Csg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {
namespace {

// `corners` as a poly facing away from `inside`.
Poly facingOut(std::vector<Vector> corners, const Vector& inside) {
    Poly poly = test::polyOf(corners);
    if (dot(poly.normal, corners[0] - inside) < 0.0f) {
        std::reverse(corners.begin(), corners.end());
        poly = test::polyOf(corners);
    }
    return poly;
}

// A column of radius 96 from z 0 to 128 around the Z axis: `sides` walls and two caps.
std::vector<Poly> columnFaces(int sides) {
    std::vector<Vector> bottom, top;
    for (int i = 0; i < sides; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / sides;
        const auto x = static_cast<float>(96.0 * std::sin(angle));
        const auto y = static_cast<float>(96.0 * std::cos(angle));
        bottom.push_back({x, y, 0});
        top.push_back({x, y, 128});
    }
    const Vector centre{0, 0, 64};
    std::vector<Poly> faces;
    for (int i = 0; i < sides; ++i) {
        const auto j = static_cast<size_t>((i + 1) % sides);
        const auto k = static_cast<size_t>(i);
        faces.push_back(facingOut({bottom[k], bottom[j], top[j], top[k]}, centre));
    }
    faces.push_back(facingOut(top, centre));
    faces.push_back(facingOut(bottom, centre));
    return faces;
}

TEST(ManySidedCsg, AColumnOfManySidesAddedToARoomKeepsItsPinnedBytes) {
    struct Case {
        int sides;
        int32_t operation;
        Vector location;
        uint64_t digest;
    };
    const Case cases[] = {
        {64, CsgAdd, {0, 0, 0}, 0x264c61a3ab015fc0},
        {700, CsgAdd, {0, 0, 0}, 0x89593f8206a566ce},
        // Across the room's wall: the wall is cut, its covered pieces go and the others become coplanars.
        {700, CsgAdd, {256, 0, 0}, 0xfb9625fd7780dc8f},
        // Sunk halfway into the floor and carved out: the floor loses the column's disc.
        {700, CsgSubtract, {0, 0, -64}, 0x99d34e7fed4c2b44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sides << " sides, operation " << c.operation << " at x "
                                        << c.location.x << " z " << c.location.z);
        BuildContext build;
        BspModel level;
        const std::vector<Poly> room = test::boxFaces({-256, -256, 0}, {256, 256, 256});
        ASSERT_GT(csgBrushPolys(build, test::boxBrush(room), level, 0, CsgSubtract, true, {}), 0);
        const std::vector<Poly> column = columnFaces(c.sides);
        CsgBrushInput brush = test::boxBrush(column);
        brush.location = c.location;
        ASSERT_GT(csgBrushPolys(build, brush, level, 0, c.operation, true, {}), 0);
        EXPECT_GT(level.nodes.size(), static_cast<size_t>(c.sides) / 2);
        EXPECT_EQ(test::ModelDigest(level).value(), c.digest) << std::hex << test::ModelDigest(level).value();
    }
}

// Rooms carved on a 4 by 4 grid, each joined to the next in its row by a corridor, every third with a
// pillar added back and every fourth with a column of 48 sides standing in a corner: the brushes one
// after the other, as the full rebuild (points shared through the tree only) or the editor's add command
// (every point searched in the pool) merges them.
TEST(ManySidedCsg, AGridOfRoomsKeepsItsPinnedBytes) {
    std::vector<std::vector<Poly>> brushes;
    std::vector<int32_t> operations;
    const std::vector<Poly> column = columnFaces(48);
    std::vector<Vector> columnAt;
    for (int i = 0; i < 16; ++i) {
        const float x = 256.0f * static_cast<float>(i % 4);
        const float y = 256.0f * static_cast<float>(i / 4);
        brushes.push_back(test::boxFaces({x, y, 0}, {x + 192, y + 192, 160}));
        operations.push_back(CsgSubtract);
        if (i % 3 == 0) {
            brushes.push_back(test::boxFaces({x + 80, y + 80, 0}, {x + 112, y + 112, 160}));
            operations.push_back(CsgAdd);
        }
        if (i % 4 == 0)
            columnAt.push_back({x + 64, y + 64, 0});
        if (i % 4 != 3) {
            brushes.push_back(test::boxFaces({x + 192, y + 64, 0}, {x + 256, y + 128, 96}));
            operations.push_back(CsgSubtract);
        }
    }
    for (const bool fastPoints : {true, false}) {
        SCOPED_TRACE(fastPoints ? "points through the tree" : "points through the pool");
        BuildContext build;
        build.fastPointMode = fastPoints;
        BspModel level;
        for (size_t i = 0; i < brushes.size(); ++i)
            ASSERT_GT(
                csgBrushPolys(build, test::boxBrush(brushes[i]), level, 0, operations[i], !fastPoints, {}),
                0);
        for (const Vector& at : columnAt) {
            CsgBrushInput brush = test::boxBrush(column);
            brush.location = at;
            ASSERT_GT(csgBrushPolys(build, brush, level, 0, CsgAdd, !fastPoints, {}), 0);
        }
        const uint64_t pinned = fastPoints ? 0xd56be0cbe61eae85 : 0x5b52e859d4f8b88b;
        EXPECT_EQ(test::ModelDigest(level).value(), pinned) << std::hex << test::ModelDigest(level).value();
    }
}

} // namespace
} // namespace hv
