/*
 * Checks the clipping of a decal polygon to the polygon of a BSP node, and the search for the
 * surface under a point along a coplanar chain. Both work on small hand-built models in the plane
 * z = 0, which oneNode starts and the chain test extends. Besides the plain geometry, the tests
 * damage indices one at a time: the clip must then leave the decal as it was, and the search must
 * return -1.
 */
#include "geometry/DecalClip.h"
#include "GeometryFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hv {
namespace {

// A model of one surface with normal +z and one node holding `polygon`.
BspModel oneNode(const std::vector<Vector>& polygon) {
    // The node keeps its default surf and firstVert, which suits the first surface and the first
    // run of verts. Points and verts grow in step, so vert i refers to point i. The vertex count
    // is stored in eight bits, so a polygon may have at most 255 corners.
    BspModel model;
    model.vectors.push_back({0, 0, 1});
    BspSurf surf;
    surf.normalVector = 0;
    model.surfs.push_back(surf);
    BspNode node;
    node.vertexCount = static_cast<uint8_t>(polygon.size());
    for (const Vector& p : polygon) {
        model.points.push_back(p);
        model.verts.push_back({static_cast<int32_t>(model.points.size() - 1), -1});
    }
    model.nodes.push_back(node);
    return model;
}

std::vector<Vector> reversed(std::vector<Vector> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

TEST(DecalClip, KeepsTheOverlapWhateverTheWinding) {
    const std::vector<Vector> square{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
    const std::vector<Vector> triangle{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    struct Case {
        std::vector<Vector> node;
        std::vector<Vector> decal;
        double area;
        size_t points;
    };
    const std::vector<Vector> offset{{5, 5, 0}, {15, 5, 0}, {15, 15, 0}, {5, 15, 0}};
    // The offset square shares [5, 10] × [5, 10] with the node, hence 25. The triangle lies wholly
    // inside the square decal and keeps its area of 50, and the small square lies inside the node
    // and stays at 4.
    for (const Case& c : {Case{square, offset, 25.0, 4},
                          {reversed(square), offset, 25.0, 4},
                          {triangle, square, 50.0, 3},
                          {reversed(triangle), reversed(square), 50.0, 3},
                          {square, {{2, 2, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}}, 4.0, 4}}) {
        const BspModel model = oneNode(c.node);
        std::vector<Vector> points = c.decal;
        clipDecalToNode(model, 0, points);
        EXPECT_EQ(points.size(), c.points);
        EXPECT_NEAR(test::polygonArea(points), c.area, 1e-3);
        for (const Vector& p : points) {
            EXPECT_GE(p.x, -1e-4f);
            EXPECT_GE(p.y, -1e-4f);
        }
    }
}

// The decal starts at x = 20 and the node ends at x = 10. A missing overlap shows as fewer than
// three points, not necessarily as an empty list.
TEST(DecalClip, NoOverlapLeavesLessThanATriangle) {
    const BspModel model = oneNode({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    std::vector<Vector> points{{20, 0, 0}, {30, 0, 0}, {30, 10, 0}, {20, 10, 0}};
    clipDecalToNode(model, 0, points);
    EXPECT_LT(points.size(), 3u);
}

TEST(DecalClip, BadIndicesLeaveThePolygon) {
    // This decal lies clear of the node, so a clip that did run would leave fewer than three
    // points. Still having three shows that no clipping took place.
    const std::vector<Vector> decal{{20, 0, 0}, {30, 0, 0}, {30, 10, 0}};
    BspModel model = oneNode({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    for (int32_t node : {-1, 1}) {
        std::vector<Vector> points = decal;
        clipDecalToNode(model, node, points);
        EXPECT_EQ(points.size(), 3u) << node;
    }
    model.nodes[0].vertexCount = 200; // past the pool
    std::vector<Vector> points = decal;
    clipDecalToNode(model, 0, points);
    EXPECT_EQ(points.size(), 3u);
    // Restores the count so that the normal index alone is wrong in the next call; the model has a
    // single vector.
    model.nodes[0].vertexCount = 3;
    model.surfs[0].normalVector = 9;
    clipDecalToNode(model, 0, points);
    EXPECT_EQ(points.size(), 3u);
}

TEST(DecalClip, FindSurfaceAtPointWalksTheCoplanarChainOnce) {
    // Node 0: the square [0, 10]², surface 0; node 1: [10, 20] × [0, 10] in the other winding, surface 1.
    // Their chain runs 0 → 1 → 0: a loop.
    BspModel model = oneNode({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    model.surfs.push_back(model.surfs[0]);
    BspNode second;
    second.surf = 1;
    // Must be read before the loop adds the corners: it is 4 here, and the second polygon takes
    // verts 4 to 7.
    second.firstVert = static_cast<int32_t>(model.verts.size());
    second.vertexCount = 4;
    for (const Vector& p : std::vector<Vector>{{10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {20, 0, 0}}) {
        model.points.push_back(p);
        model.verts.push_back({static_cast<int32_t>(model.points.size() - 1), -1});
    }
    model.nodes.push_back(second);
    model.nodes[0].nextCoplanar = 1;
    model.nodes[1].nextCoplanar = 0;

    EXPECT_EQ(findSurfaceAtPoint(model, 0, {5, 5, 0}), 0);
    EXPECT_EQ(findSurfaceAtPoint(model, 0, {15, 5, 0}), 1) << "along the chain, either winding";
    EXPECT_EQ(findSurfaceAtPoint(model, 1, {5, 5, 0}), 0) << "round the loop";
    EXPECT_EQ(findSurfaceAtPoint(model, 0, {50, 5, 0}), -1) << "nowhere on the loop: the walk ends";
    EXPECT_EQ(findSurfaceAtPoint(model, 7, {5, 5, 0}), -1) << "outside the node table";
    EXPECT_EQ(findSurfaceAtPoint(model, -1, {5, 5, 0}), -1);

    // The point (15, 5, 0) lies only in node 1, so once that node is unusable the search finds
    // nothing. Each fault is undone before the next is set, so each -1 has one cause.
    model.nodes[1].firstVert = 1000; // its pool leaves the vertex table: no polygon
    EXPECT_EQ(findSurfaceAtPoint(model, 0, {15, 5, 0}), -1);
    model.nodes[1].firstVert = 4;
    // Vert 5 is the second corner of node 1; its proper point index is also 5, which is put back
    // below.
    model.verts[5].pointIndex = -3; // a point index below the table
    EXPECT_EQ(findSurfaceAtPoint(model, 0, {15, 5, 0}), -1);
    model.verts[5].pointIndex = 5;
    model.surfs[1].normalVector = 9; // a normal outside the vectors
    EXPECT_EQ(findSurfaceAtPoint(model, 0, {15, 5, 0}), -1);
}

} // namespace
} // namespace hv
