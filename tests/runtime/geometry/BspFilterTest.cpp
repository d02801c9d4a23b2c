#include "GeometryFixtures.h"

#include "geometry/BspBuild.h"
#include "geometry/BspFilter.h"
#include "geometry/BuildContext.h"
#include "geometry/PolyFlags.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

using test::axisQuad;

struct Delivery {
    int32_t node;
    FilterOutcome outcome;
    BspNodePlace place;
    size_t vertices;
    uint32_t flags;
};
std::vector<Delivery> deliveries;

void record(BuildContext&, BspModel&, int32_t node, Poly& fragment, FilterOutcome outcome,
            BspNodePlace place) {
    deliveries.push_back({node, outcome, place, fragment.vertices.size(), fragment.polyFlags});
}

// One solid node: the floor z = 0 facing up, built as a tree of one node.
BspModel floorTree(uint32_t floorFlags = 0) {
    BuildContext build;
    BspModel model;
    std::vector<Poly> polys{axisQuad(2, 0, 1, {-10, -10, 0}, {10, 10, 0}, floorFlags)};
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    return model;
}

TEST(BspFilter, EmptyTreeDeliversOnceAtRoot) {
    BuildContext build;
    for (int32_t rootOutside : {0, 1}) {
        deliveries.clear();
        BspModel model;
        model.rootOutside = rootOutside;
        filterPolyFromRoot(build, record, model, axisQuad(2, 0, 1, {0, 0, 0}, {1, 1, 0}));
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].node, 0);
        EXPECT_EQ(deliveries[0].place, Root);
        EXPECT_EQ(deliveries[0].outcome, rootOutside ? Outside : Inside);
    }
}

// Outcomes at one node, solid and not solid, starting outside.
TEST(BspFilter, OutcomesOfOneNode) {
    BuildContext build;
    struct Case {
        Poly poly;
        uint32_t floorFlags;
        FilterOutcome outcome;
        BspNodePlace place;
    };
    const std::vector<Case> cases{
        {axisQuad(0, 0, 1, {0, -1, 1}, {0, 1, 3}), 0, Outside, Front},
        {axisQuad(0, 0, 1, {0, -1, -3}, {0, 1, -1}), 0, Inside, Back},
        {axisQuad(2, 0, 1, {-1, -1, 0}, {1, 1, 0}), 0, OnPlaneOutOfSolid, Coplanar},
        {axisQuad(2, 0, -1, {-1, -1, 0}, {1, 1, 0}), 0, OnPlaneIntoSolid, Coplanar},
        // A node that is not solid keeps the state from above on both sides.
        {axisQuad(0, 0, 1, {0, -1, -3}, {0, 1, -1}), PolyFlags::NotSolid, Outside, Back},
        {axisQuad(2, 0, 1, {-1, -1, 0}, {1, 1, 0}), PolyFlags::NotSolid, OnPlaneOutside, Coplanar},
    };
    for (const Case& c : cases) {
        deliveries.clear();
        BspModel model = floorTree(c.floorFlags);
        model.rootOutside = 1;
        filterPolyFromRoot(build, record, model, c.poly);
        ASSERT_EQ(deliveries.size(), 1u);
        EXPECT_EQ(deliveries[0].outcome, c.outcome);
        EXPECT_EQ(deliveries[0].place, c.place);
        EXPECT_EQ(deliveries[0].node, 0);
        EXPECT_EQ(deliveries[0].flags & PolyFlags::SplitFragment, 0u);
    }
}

// Starting in solid below a node flagged as added this step, both sides stay solid.
TEST(BspFilter, NodeOfThisStepCountsAsNotSolid) {
    BuildContext build;
    BspModel model = floorTree();
    model.nodes[0].nodeFlags |= NodeFlags::NewThisStep;
    model.rootOutside = 0;
    deliveries.clear();
    filterPolyFromRoot(build, record, model, axisQuad(0, 0, 1, {0, -1, 1}, {0, 1, 3}));
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].outcome, Inside);
}

TEST(BspFilter, StraddlingPolyIsSplitAndMarked) {
    BuildContext build;
    BspModel model = floorTree();
    model.rootOutside = 1;
    deliveries.clear();
    filterPolyFromRoot(build, record, model, axisQuad(0, 0, 1, {0, -1, -1}, {0, 1, 1}));
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].outcome, Outside);
    EXPECT_EQ(deliveries[1].outcome, Inside);
    for (const Delivery& d : deliveries)
        EXPECT_NE(d.flags & PolyFlags::SplitFragment, 0u);
}

TEST(BspFilter, TwentyVerticesAreFilteredAsTwoHalves) {
    BuildContext build;
    std::vector<Vector> ring;
    for (int k = 0; k < 20; ++k) {
        const double a = 2.0 * 3.141592653589793 * k / 20.0;
        ring.push_back({static_cast<float>(8 * std::cos(a)), static_cast<float>(8 * std::sin(a)), 5});
    }
    BspModel model = floorTree();
    model.rootOutside = 1;
    deliveries.clear();
    filterPolyFromRoot(build, record, model, test::polyOf(ring));
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].vertices + deliveries[1].vertices, 22u);
    for (const Delivery& d : deliveries) {
        EXPECT_EQ(d.outcome, Outside);
        EXPECT_NE(d.flags & PolyFlags::SplitFragment, 0u);
    }
}

// A poly on the plane of two stacked coplanar-facing nodes: the second plane met edge-on is counted as a
// discard and passed in front.
TEST(BspFilter, SecondCoplanarPlaneIsADiscard) {
    BuildContext build;
    BspModel model;
    std::vector<Poly> polys{axisQuad(2, 0, 1, {-10, -10, 0}, {10, 10, 0}),
                            axisQuad(2, 0, 1, {20, 20, 0}, {30, 30, 0})};
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    ASSERT_EQ(model.nodes.size(), 2u);
    model.rootOutside = 1;
    // Hang the second node in front of the first, as a damaged or hand-made tree would.
    model.nodes[0].nextCoplanar = -1;
    model.nodes[0].front = 1;
    deliveries.clear();
    filterPolyFromRoot(build, record, model, axisQuad(2, 0, 1, {-1, -1, 0}, {1, 1, 0}));
    EXPECT_EQ(build.discardCount, 1u);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].place, Coplanar);
    EXPECT_EQ(deliveries[0].node, 0);
}

} // namespace
} // namespace hv
