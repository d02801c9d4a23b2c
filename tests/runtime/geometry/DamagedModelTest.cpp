/*
 * Feeds the BSP code models and polys that break its usual rules and checks that it still comes to
 * an end. One test runs the walks and passes over a tree whose links form a loop, where returning
 * at all is the result. The others build from a poly with an unusable link and from polys with NaN
 * or infinite corners, and check the size of what comes out.
 */
#include "GeometryFixtures.h"

#include "geometry/BspBounds.h"
#include "geometry/BspBuild.h"
#include "geometry/BuildContext.h"
#include "geometry/ModelOptimize.h"
#include "geometry/ModelQueries.h"
#include "geometry/ModelRefresh.h"
#include "geometry/ModelTree.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// Models come from files: a tree whose links loop back must not hang or overrun any walk.
TEST(DamagedModel, WalksOverALoopingTreeStop) {
    BuildContext build;
    BspModel model;
    model.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    model.vectors = {{0, 0, 1}};
    model.surfs.resize(1);
    model.verts = {{0, -1}, {1, -1}, {2, -1}};
    model.nodes.resize(2);
    for (BspNode& node : model.nodes) {
        node.plane = {0, 0, 1, 0};
        node.vertexCount = 3;
    }
    // Both children of node 0 are node 1 and both children of node 1 are node 0, so no path
    // reaches a leaf. The coplanar link below closes a second loop.
    model.nodes[0].front = 1;
    model.nodes[0].back = 1;
    model.nodes[1].front = 0;
    model.nodes[1].back = 0;
    model.nodes[1].nextCoplanar = 0;
    model.rootOutside = 1;

    Vector hit, found;
    int32_t index = -1, leaf = -1;
    // The first segment crosses the plane z = 0 that both nodes share; the second stays in front
    // of it.
    lineCheck(model, 0, true, {0, 0, -5}, {0, 0, 5}, hit);
    lineCheck(model, 0, false, {0, 0, 5}, {0, 0, 6}, hit);
    nearestVertex(model, {0, 0, 0}, found, 0, index, 10.0f);
    pointRegion(model, {0, 0, 1}, &leaf);
    std::vector<int32_t> noFront, noBack;
    collectOpenLinks(model, noFront, noBack, 0);
    buildZoneMasks(model, 0);
    buildBounds(model);
    // The calls share one model, so each pass meets whatever the earlier ones left in it.
    optimizeGeometry(build, model);
    cleanupTree(model);
    refresh(model, true);
    SUCCEED();
}

TEST(DamagedModel, APolyLinkPastTheSurfacesGetsASurfaceOfItsOwn) {
    BuildContext build;
    std::vector<Poly> polys = {test::axisQuad(2, 0, 1, {0, 0, 0}, {4, 4, 0})};
    // The model starts with no surfaces, so link 99 names nothing and the poly must get surface 0.
    polys[0].link = 99;
    BspModel model;
    buildBsp(build, model, &polys, Good, 12, Rebuild);
    ASSERT_EQ(model.nodes.size(), 1u);
    ASSERT_EQ(model.surfs.size(), 1u);
    EXPECT_EQ(model.nodes[0].surf, 0);
}

TEST(DamagedModel, PolysWithNonFiniteCornersDoNotStopTheBuild) {
    BuildContext build;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Poly> polys = test::boxFaces({-8, -8, -8}, {8, 8, 8});
    for (const float bad : {nan, inf}) {
        Poly broken = test::axisQuad(2, 0, 1, {-20, -20, 0}, {20, 20, 0});
        broken.vertices[1].x = bad;
        // Both broken quads go in at index 2, among the faces of the box, so the infinite one ends
        // up just before the NaN one.
        polys.insert(polys.begin() + 2, broken);
    }
    for (const BspSplitMode mode : {Lame, Good, Optimal}) {
        // buildBsp takes the list by non-const pointer, so each mode gets a fresh copy of the same
        // input.
        std::vector<Poly> list = polys;
        BspModel model;
        buildBsp(build, model, &list, mode, 15, Fresh);
        // A loose bound, not an expected count: eight polys must not split without end.
        EXPECT_LT(model.nodes.size(), 100u);
    }
}

} // namespace
} // namespace hv
