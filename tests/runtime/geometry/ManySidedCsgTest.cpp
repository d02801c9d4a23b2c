// A brush of many sides added to a room: the bytes of the level's geometry are pinned, so that a faster
// point search, filter or merge shows here the moment it changes a single point or node.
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
        uint64_t digest;
    };
    for (const Case& c : {Case{64, 0x264c61a3ab015fc0}, Case{700, 0x89593f8206a566ce}}) {
        SCOPED_TRACE(c.sides);
        BuildContext build;
        BspModel level;
        const std::vector<Poly> room = test::boxFaces({-256, -256, 0}, {256, 256, 256});
        ASSERT_GT(csgBrushPolys(build, test::boxBrush(room), level, 0, CsgSubtract, true, {}), 0);
        const std::vector<Poly> column = columnFaces(c.sides);
        ASSERT_GT(csgBrushPolys(build, test::boxBrush(column), level, 0, CsgAdd, true, {}), 0);
        EXPECT_GT(level.nodes.size(), static_cast<size_t>(c.sides));
        EXPECT_EQ(test::ModelDigest(level).value(), c.digest) << std::hex << test::ModelDigest(level).value();
    }
}

} // namespace
} // namespace hv
