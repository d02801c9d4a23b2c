#include "GeometryFixtures.h"

#include "core/UObject.h"
#include "geometry/BspBuild.h"
#include "geometry/BuildContext.h"
#include "geometry/LightMapAssign.h"
#include "geometry/LightingModel.h"
#include "geometry/PolyFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace hv {
namespace {

// A level of one solid floor at z = 0 facing up, open above; the floor's node is in zone 3 in front.
BspModel floorLevel() {
    BuildContext build;
    BspModel level;
    std::vector<Poly> polys{test::axisQuad(2, 0, 1, {-100, -100, 0}, {100, 100, 0})};
    buildBsp(build, level, &polys, Lame, 0, Fresh);
    level.rootOutside = 1;
    level.nodes[0].zone = {0, 3};
    level.nodes[0].zoneMask = 0;
    return level;
}

// A regular polygon of n corners in the plane z = height, facing up.
Poly regularPoly(size_t n, float height, float radius) {
    std::vector<Vector> corners;
    for (size_t k = 0; k < n; ++k) {
        const double a = 2 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
        corners.push_back(
            {static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a)), height});
    }
    return test::polyOf(corners);
}

TEST(LightingModel, CopiesTheLevelsTreeAndAddsSurfacesForEveryPoly) {
    BspModel level = floorLevel();
    level.lightMaps.resize(2);
    LightingModel model(level);
    EXPECT_EQ(model.nodes.size(), level.nodes.size());
    EXPECT_TRUE(model.lightMaps.empty());
    EXPECT_EQ(model.rootOutside, 1);

    UObject moverObject;
    UObject* mover = &moverObject;
    Poly poly =
        test::axisQuad(2, 10, 1, {0, 0, 10}, {10, 10, 10}, PolyFlags::SplitFragment | PolyFlags::TwoSided);
    poly.brushPoly = 4;
    const size_t points = model.points.size(), vectors = model.vectors.size();
    const int32_t surf = model.addPoly(mover, 7, poly, PolyFlags::SpecialLit, false);
    EXPECT_EQ(surf, 1);
    const BspSurf& s = model.surfs[1];
    EXPECT_EQ(s.polyFlags, PolyFlags::TwoSided | PolyFlags::SpecialLit);
    EXPECT_EQ(s.lightMap, 4);
    EXPECT_EQ(s.brushPoly, 7);
    EXPECT_EQ(s.actor, mover);
    // Base, normal and axes appended as new entries even where equal ones exist.
    EXPECT_EQ(model.points.size(), points + 1);
    EXPECT_EQ(model.vectors.size(), vectors + 3);
    EXPECT_EQ(s.normalVector, static_cast<int32_t>(vectors));
    ASSERT_EQ(model.polyMap.size(), 1u);
    EXPECT_EQ(model.polyMap[0].polyIndex, 7);
    EXPECT_EQ(model.polyMap[0].surfIndex, 1);
    EXPECT_EQ(model.nodes.size(), level.nodes.size()); // not filtered

    // Filtered: in open space it becomes a node of the new surface with the poly's own points.
    model.addPoly(mover, 8, poly, 0, true);
    ASSERT_EQ(model.nodes.size(), 2u);
    const BspNode& added = model.nodes[1];
    EXPECT_EQ(model.nodes[0].front, 1);
    EXPECT_EQ(added.surf, 2);
    EXPECT_EQ(added.nodeFlags, NodeFlags::NewThisStep);
    EXPECT_EQ(added.zone, (std::array<uint8_t, 2>{3, 3}));
    EXPECT_EQ(model.nodes[0].zoneMask, uint64_t{1} << 3);
    EXPECT_EQ(added.collisionBound, -1);
    EXPECT_EQ(test::nodeCorners(model, added), poly.vertices);
    // Below the floor, in solid space, it adds nothing but its surface.
    model.addPoly(mover, 9, test::axisQuad(2, -10, 1, {0, 0, -10}, {10, 10, -10}), 0, true);
    EXPECT_EQ(model.nodes.size(), 2u);
    EXPECT_EQ(model.surfs.size(), 4u);

    model.nodes[0].nodeFlags |= NodeFlags::NewThisStep;
    model.finishMover();
    for (const BspNode& n : model.nodes)
        EXPECT_EQ(n.nodeFlags & NodeFlags::NewThisStep, 0);
}

TEST(LightingModel, NodeFlagsComeFromThePolysFlags) {
    const std::vector<std::pair<uint32_t, uint8_t>> cases{{PolyFlags::NotSolid, 0x21},
                                                          {PolyFlags::Masked, 0x22},
                                                          {PolyFlags::Invisible, 0x24},
                                                          {PolyFlags::ZonePortal, 0x24},
                                                          {PolyFlags::Semisolid | PolyFlags::Unlit, 0x20}};
    for (const auto& [polyFlags, nodeFlags] : cases) {
        LightingModel model(floorLevel());
        model.addPoly(nullptr, 0, test::axisQuad(2, 10, 1, {0, 0, 10}, {10, 10, 10}, polyFlags), 0, true);
        ASSERT_EQ(model.nodes.size(), 2u);
        EXPECT_EQ(model.nodes[1].nodeFlags, nodeFlags) << polyFlags;
    }
}

TEST(LightingModel, PolysAboveThirteenCornersAreFilteredInHalves) {
    LightingModel model(floorLevel());
    const Poly poly = regularPoly(20, 10, 50);
    model.addPoly(nullptr, 0, poly, 0, true);
    // The cut-off half (corners 10..19 and 0) goes first; the kept half (0..10) then meets it edge on,
    // facing the same way, and joins its coplanar chain.
    ASSERT_EQ(model.nodes.size(), 3u);
    EXPECT_EQ(model.nodes[0].front, 1);
    EXPECT_EQ(model.nodes[1].nextCoplanar, 2);
    std::vector<Vector> cutOff(poly.vertices.begin() + 10, poly.vertices.end());
    cutOff.push_back(poly.vertices[0]);
    EXPECT_EQ(test::nodeCorners(model, model.nodes[1]), cutOff);
    EXPECT_EQ(test::nodeCorners(model, model.nodes[2]),
              std::vector<Vector>(poly.vertices.begin(), poly.vertices.begin() + 11));
    EXPECT_EQ(model.nodes[2].zone, (std::array<uint8_t, 2>{3, 3}));
}

TEST(LightingModel, KeepsOnlyThePiecesInOpenSpace) {
    LightingModel model(floorLevel());
    // A wall standing through the floor: split at the exact plane, the part below is dropped.
    const Poly wall = test::axisQuad(0, 5, 1, {5, -10, -10}, {5, 10, 30});
    model.addPoly(nullptr, 0, wall, 0, true);
    ASSERT_EQ(model.nodes.size(), 2u);
    const std::vector<Vector> corners = test::nodeCorners(model, model.nodes[1]);
    for (const Vector& v : corners)
        EXPECT_GE(v.z, 0.0f);
    EXPECT_NEAR(test::polygonArea(corners), 20.0 * 30.0, 1e-3);
}

TEST(LightingModel, JoinsTheCoplanarChainOnlyFacingTheSameWay) {
    BspModel level = floorLevel();
    level.nodes[0].zone = {1, 3};
    LightingModel model(level);
    model.addPoly(nullptr, 0, test::axisQuad(2, 0, 1, {40, 40, 0}, {50, 50, 0}), 0, true);
    ASSERT_EQ(model.nodes.size(), 2u);
    EXPECT_EQ(model.nodes[0].nextCoplanar, 1);
    EXPECT_EQ(model.nodes[1].zone, (std::array<uint8_t, 2>{1, 3}));
    EXPECT_EQ(model.nodes[0].zoneMask, (uint64_t{1} << 1) | (uint64_t{1} << 3));
    // Facing down it is taken as lying in front.
    model.addPoly(nullptr, 1, test::axisQuad(2, 0, -1, {20, 20, 0}, {30, 30, 0}), 0, true);
    ASSERT_EQ(model.nodes.size(), 3u);
    EXPECT_EQ(model.nodes[0].front, 2);
    EXPECT_EQ(model.nodes[1].nextCoplanar, -1);
    EXPECT_EQ(model.nodes[2].zone, (std::array<uint8_t, 2>{3, 3}));
}

TEST(LightingModel, NoNodesWithoutATree) {
    LightingModel model(BspModel{});
    model.addPoly(nullptr, 0, test::axisQuad(2, 0, 1, {0, 0, 0}, {1, 1, 0}), 0, true);
    EXPECT_TRUE(model.nodes.empty());
    EXPECT_EQ(model.surfs.size(), 1u);
}

TEST(LightMapAssign, RecordsFollowFrontBackThenCoplanarOrder) {
    // Node 0 (surface 0) has front 1, back 2 and coplanar 3; node 1 has coplanar 4.
    BspModel model;
    model.surfs.resize(6);
    model.points = {{0, 0, 0}};
    model.verts = {{0, -1}};
    const std::vector<std::array<int32_t, 4>> links{{1, 2, 3, 0},    {-1, -1, 4, 1},  {-1, -1, -1, 2},
                                                    {-1, -1, -1, 3}, {-1, -1, -1, 4}, {-1, -1, -1, 5}};
    for (const auto& [front, back, coplanar, surf] : links) {
        BspNode node;
        node.front = front;
        node.back = back;
        node.nextCoplanar = coplanar;
        node.surf = surf;
        node.vertexCount = 3;
        model.nodes.push_back(node);
    }
    model.surfs[3].polyFlags = PolyFlags::FakeBackdrop; // never lit
    model.surfs[5].lightMap = 9;                        // node 5 is not reached anyway
    model.nodes[2].vertexCount = 0;                     // no polygon: no record
    assignLightMaps(model, 0);
    EXPECT_EQ(model.surfs[0].lightMap, 0);
    EXPECT_EQ(model.surfs[1].lightMap, 1);
    EXPECT_EQ(model.surfs[4].lightMap, 2);
    EXPECT_EQ(model.surfs[2].lightMap, -1);
    EXPECT_EQ(model.surfs[3].lightMap, -1);
    EXPECT_EQ(model.lightMaps.size(), 3u);
    EXPECT_EQ(model.lightMaps[2].firstLight, -1);
}

} // namespace
} // namespace hv
