#include "GeometryFixtures.h"

#include "geometry/BspBounds.h"
#include "geometry/BspBuild.h"
#include "geometry/BuildContext.h"

#include <gtest/gtest.h>

#include <bit>

namespace hv {
namespace {

int32_t bits(float f) { return std::bit_cast<int32_t>(f); }

TEST(BspBounds, ModelWithoutNodesIsLeftAlone) {
    BspModel model;
    model.bounds.resize(2);
    model.leafHulls = {1, 2, 3};
    buildBounds(model);
    EXPECT_EQ(model.bounds.size(), 2u);
    EXPECT_EQ(model.leafHulls.size(), 3u);
}

TEST(BspBounds, OneSolidNodeGivesTheBackHalfCubeAsLeafHull) {
    BuildContext build;
    BspModel model;
    model.rootOutside = 1;
    Poly floor = test::axisQuad(2, 0, 1, {-4, -4, 0}, {4, 4, 0});
    floor.link = 0;
    addNode(build, model, -1, Root, 0, floor);
    model.nodes[0].zone = {0, 3};
    model.bounds.resize(5);
    buildBounds(model);
    const float h = 32768.0f;
    EXPECT_EQ(model.leafHulls, (std::vector<int32_t>{0, -1, bits(-h), bits(-h), bits(-h), bits(h), bits(h), bits(0)}));
    EXPECT_EQ(model.nodes[0].collisionBound, 0);
    EXPECT_EQ(model.nodes[0].renderBound, -1);
    EXPECT_TRUE(model.bounds.empty());
    EXPECT_EQ(model.nodes[0].zoneMask, uint64_t{1} << 3);
}

TEST(BspBounds, ARoomHasCellsBoundedByItsWalls) {
    BuildContext build;
    // Inward faces, root inside: the room's empty space is the only outside space, so every bound is the
    // room's box (or empty) and the solid space beyond the walls gives leaf hulls.
    std::vector<Poly> polys = test::boxFaces({-10, -20, -30}, {10, 20, 30}, true);
    BspModel model;
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    buildBounds(model);
    ASSERT_EQ(model.nodes.size(), 6u);
    const BspNode& root = model.nodes[0];
    ASSERT_EQ(root.renderBound, static_cast<int32_t>(model.bounds.size()) - 1);
    const Box& box = model.bounds.back();
    EXPECT_NEAR(box.min.x, -10, 1e-3);
    EXPECT_NEAR(box.max.y, 20, 1e-3);
    EXPECT_NEAR(box.min.z, -30, 1e-3);
    int hulls = 0;
    for (const BspNode& node : model.nodes)
        hulls += node.collisionBound >= 0;
    EXPECT_EQ(hulls, 6);
}

TEST(BspBounds, LeafHullsNameThePlanesAroundEachSolidCell) {
    BuildContext build;
    // Lame with balance 0 takes the faces in list order: node 0 is the wall x = 10 facing −x, its front
    // child node 1 the wall x = −10 facing +x, then node 2 the wall y = 10 facing −y. Behind each lies
    // solid space: node 0's cell is bounded by its own plane only, node 1's too (the cap of node 0 lies
    // in front of it), node 2's by the caps of nodes 0 and 1 from their front sides and its own.
    std::vector<Poly> polys = test::boxFaces({-10, -10, -10}, {10, 10, 10}, true);
    BspModel model;
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    buildBounds(model);
    ASSERT_EQ(model.nodes[0].plane.x, -1.0f);
    ASSERT_EQ(model.nodes[1].plane.x, 1.0f);
    ASSERT_EQ(model.nodes[2].plane.y, -1.0f);
    const float h = 32768.0f;
    const int32_t flip = 0x40000000;
    auto hullOf = [&](size_t node) {
        std::vector<int32_t> record;
        const int32_t start = model.nodes[node].collisionBound;
        EXPECT_GE(start, 0);
        size_t i = static_cast<size_t>(start);
        while (i < model.leafHulls.size() && model.leafHulls[i] != -1)
            record.push_back(model.leafHulls[i++]);
        for (size_t k = i; k < i + 7 && k < model.leafHulls.size(); ++k)
            record.push_back(model.leafHulls[k]);
        return record;
    };
    EXPECT_EQ(hullOf(0), (std::vector<int32_t>{0, -1, bits(10), bits(-h), bits(-h), bits(h), bits(h), bits(h)}));
    EXPECT_EQ(hullOf(1), (std::vector<int32_t>{1, -1, bits(-h), bits(-h), bits(-h), bits(-10), bits(h), bits(h)}));
    EXPECT_EQ(hullOf(2), (std::vector<int32_t>{flip | 0, flip | 1, 2, -1, bits(-10), bits(10), bits(-h), bits(10),
                                               bits(h), bits(h)}));
}

TEST(BspBounds, SolidCubeBoundsComeChildrenFirst) {
    BuildContext build;
    std::vector<Poly> polys = test::boxFaces({-10, -10, -10}, {10, 10, 10});
    polys.push_back(test::axisQuad(0, 50, 1, {0, -5, -5}, {0, 5, 5})); // a second piece makes front subtrees
    BspModel model;
    buildBsp(build, model, &polys, Optimal, 50, Fresh);
    model.rootOutside = 1;
    buildBounds(model);
    ASSERT_FALSE(model.bounds.empty());
    EXPECT_EQ(model.nodes[0].renderBound, static_cast<int32_t>(model.bounds.size()) - 1);
    // Every node's bound follows those of its children, and the front subtree's precede the back's.
    auto boundOf = [&](int32_t node) { return node >= 0 ? model.nodes[static_cast<size_t>(node)].renderBound : -1; };
    for (const BspNode& node : model.nodes) {
        const int32_t front = boundOf(node.front);
        const int32_t back = boundOf(node.back);
        if (front >= 0) {
            EXPECT_LT(front, node.renderBound);
        }
        if (back >= 0) {
            EXPECT_LT(back, node.renderBound);
        }
        if (front >= 0 && back >= 0) {
            EXPECT_LT(front, back);
        }
    }
    // Empty space surrounds the cube out to the starting cube.
    const Box& all = model.bounds.back();
    EXPECT_EQ(all.min.x, -32768.0f);
    EXPECT_EQ(all.max.z, 32768.0f);
}

} // namespace
} // namespace hv
