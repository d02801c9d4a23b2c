/*
 * Checks point merging, vertex insertion, and the optimize and refresh passes on models small
 * enough to count by hand. The merge tests compare pointMergeMap with a fixed map and with a
 * quadratic reference. The other tests build three squares through the BSP builder or fill the
 * model's arrays directly, run one operation, then check the counts and indices it leaves.
 */
#include "GeometryFixtures.h"

#include "geometry/BspBuild.h"
#include "geometry/BuildContext.h"
#include "geometry/ModelOptimize.h"
#include "geometry/ModelRefresh.h"
#include "geometry/PointMerge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace hv {
namespace {

// The merge as the pass states it: each point against every earlier one.
std::vector<int32_t> naiveMergeMap(const std::vector<Vector>& points) {
    std::vector<int32_t> map(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        map[i] = static_cast<int32_t>(i);
        for (size_t j = 0; j < i; ++j) {
            // 0.0625 is 0.25 squared, and the comparison is strict. It looks at point j itself,
            // not at what j merged into, and the break keeps the lowest match. A NaN distance
            // compares false, so such a point maps to itself.
            if (sizeSquared(points[i] - points[j]) < 0.0625f) {
                map[i] = static_cast<int32_t>(j);
                break;
            }
        }
    }
    return map;
}

TEST(PointMerge, LowestEarlierPointCloserThanAQuarter) {
    // 5 and 5.25 are exact in float, so the last pair sits exactly on the limit.
    const std::vector<Vector> points = {{0, 0, 0}, {0.2f, 0, 0}, {0.4f, 0, 0}, {5, 5, 5}, {5.25f, 5, 5}};
    // 0.2 merges; 0.4 is 0.4 from point 0 but 0.2 from point 1 (not made transitive); 0.25 does not merge.
    EXPECT_EQ(pointMergeMap(points), (std::vector<int32_t>{0, 0, 1, 3, 4}));
}

TEST(PointMerge, MatchesTheQuadraticDefinitionOnClusteredPoints) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
    std::vector<Vector> points(3000);
    for (Vector& p : points)
        p = {coordinate(rng), coordinate(rng), coordinate(rng) * 0.1f};
    // The squared distance from 1e30 to the cluster overflows to infinity, so only the second such
    // point merges, into index 3000. The NaN point between them keeps its own index, 3001.
    points.push_back({1e30f, 0, 0});
    points.push_back({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    points.push_back({1e30f, 0, 0});
    EXPECT_EQ(pointMergeMap(points), naiveMergeMap(points));
}

int32_t pointOf(const BspModel& model, const BspNode& node, int k) {
    return model.verts[static_cast<size_t>(node.firstVert + k)].pointIndex;
}

// Three coplanar squares: Q1 = [0,10]², Q2 = [10+gap,20]×[0,5], Q3 = [10+gap,20]×[5,10]. The corner
// (10+gap, 5) of Q2 and Q3 lies on Q1's right edge when gap is 0.
BspModel threeSquares(float gap) {
    BuildContext build;
    std::vector<Poly> polys = {
        test::axisQuad(2, 0, 1, {0, 0, 0}, {10, 10, 0}),
        test::axisQuad(2, 0, 1, {10 + gap, 0, 0}, {20, 5, 0}),
        test::axisQuad(2, 0, 1, {10 + gap, 5, 0}, {20, 10, 0}),
    };
    BspModel model;
    buildBsp(build, model, &polys, Lame, 0, Fresh);
    return model;
}

TEST(OptimizeGeometry, InsertsTJunctionsAndSharesSides) {
    BuildContext build;
    BspModel model = threeSquares(0);
    optimizeGeometry(build, model);
    ASSERT_EQ(model.nodes.size(), 3u);
    const BspNode& q1 = model.nodes[0];
    // Q1's corners run (0,0), (10,0), (10,10), (0,10), so the inserted (10,5) lands at position 2.
    ASSERT_EQ(q1.vertexCount, 5);
    EXPECT_TRUE(model.points[static_cast<size_t>(pointOf(model, q1, 2))] == (Vector{10, 5, 0}));

    // Each of Q1's two right edges pairs with the left edge of Q2 or Q3, and Q2 and Q3 share theirs.
    auto sidesOf = [&](const BspNode& node) {
        std::vector<int32_t> sides;
        for (int k = 0; k < node.vertexCount; ++k)
            sides.push_back(model.verts[static_cast<size_t>(node.firstVert + k)].sharedSide);
        return sides;
    };
    std::vector<int32_t> all;
    for (const BspNode& node : model.nodes) {
        for (const int32_t side : sidesOf(node))
            all.push_back(side);
    }
    std::vector<int32_t> shared;
    for (const int32_t side : all) {
        if (side != -1) {
            EXPECT_GE(side, 4);
            shared.push_back(side);
        }
    }
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared, (std::vector<int32_t>{4, 4, 5, 5, 6, 6}));
    // Three pairs numbered from 4 end at 6, hence 7. Of 5 + 4 + 4 = 13 sides 6 are shared, which
    // leaves 7 discarded.
    EXPECT_EQ(model.sharedSideCount, 7);
    EXPECT_EQ(build.discardCount, all.size() - shared.size()); // every outer edge lacks a partner
}

TEST(OptimizeGeometry, APointOffTheEdgeLineIsNotInserted) {
    BuildContext build;
    // A gap of 0.3 also exceeds the quarter-unit merge distance, so the corners facing each other
    // across it stay separate points.
    BspModel model = threeSquares(0.3f);
    optimizeGeometry(build, model);
    EXPECT_EQ(model.nodes[0].vertexCount, 4);
}

TEST(OptimizeGeometry, MergedPointsCollapseRepeatsAndDegenerates) {
    BuildContext build;
    BspModel model;
    model.points = {{0, 0, 0}, {10, 0, 0}, {10.1f, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    model.vectors = {{0, 0, 1}};
    model.surfs.resize(1);
    // Node 0 owns entries 0 to 4 and node 1 entries 5 to 7. Once point 2 merges into point 1, the
    // loops read 0,1,1,3,4 and 0,1,1.
    model.verts = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {0, 0}, {1, 0}, {2, 0}};
    model.nodes.resize(2);
    model.nodes[0].plane = {0, 0, 1, 0};
    model.nodes[0].vertexCount = 5;
    model.nodes[0].front = 1;
    model.nodes[1].firstVert = 5;
    model.nodes[1].vertexCount = 3;
    optimizeGeometry(build, model);
    EXPECT_EQ(model.nodes[0].vertexCount, 4);  // 10.1 merged into 10, the repeat dropped
    EXPECT_EQ(model.nodes[1].vertexCount, 0);  // only two distinct points left
    EXPECT_EQ(model.points.size(), 4u);        // the merged point is no longer used
}

TEST(InsertNodeVertex, AFullPoolTakesNoMore) {
    BspModel model;
    for (int i = 0; i < 16; ++i)
        model.points.push_back({static_cast<float>(i), 0, 0});
    model.nodes.resize(1);
    model.nodes[0].vertexCount = 15;
    for (int i = 0; i < 15; ++i)
        model.verts.push_back({i, -1});
    VertexRefTable refs(model);
    refs.rebuild();
    insertNodeVertex(model, refs, 0, 3, 15);
    EXPECT_EQ(model.nodes[0].vertexCount, 15);
    // With room for one more, the loop moves to the end of verts, at 15. The new vertex sits at 15
    // + 3 = 18 and the former vertex 3 follows at 19.
    model.nodes[0].vertexCount = 14;
    insertNodeVertex(model, refs, 0, 3, 15);
    ASSERT_EQ(model.nodes[0].vertexCount, 15);
    EXPECT_EQ(model.nodes[0].firstVert, 15);
    EXPECT_EQ(model.verts[18].pointIndex, 15);
    EXPECT_EQ(model.verts[19].pointIndex, 3);
}

TEST(Refresh, DropsWhatTheTreeNoLongerReaches) {
    BspModel model = threeSquares(0);
    // The other two squares hang on node 0's coplanar chain, so cutting it strands both. The four
    // points left must be renumbered below 4.
    model.nodes[0].nextCoplanar = -1;
    refresh(model, false);
    ASSERT_EQ(model.nodes.size(), 1u);
    EXPECT_EQ(model.surfs.size(), 1u);
    EXPECT_EQ(model.points.size(), 4u);
    for (int k = 0; k < 4; ++k)
        EXPECT_LT(pointOf(model, model.nodes[0], k), 4);
}

} // namespace
} // namespace hv
