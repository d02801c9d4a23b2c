// The collapse cost of one vertex, on nodes linked by hand: the curvature, border, seam and length terms
// and their roundings, with costs worked out from the geometry.
#include "assets/lod/LodBuildState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hv::test {
namespace {

using compiler::LodBuildState;
using compiler::LodTriangleNode;
using compiler::LodVertexNode;
using compiler::LodWedgeRecord;

// Links vertices and triangles as the build does: each corner's wedge record (one per corner unless
// shared is asked for), neighbours added in corner order.
struct Linked {
    LodBuildState state;
    std::vector<LodVertexNode*> v;

    explicit Linked(std::initializer_list<std::array<double, 3>> positions, uint32_t materialFlags = 0) {
        for (const auto& p : positions) {
            LodVertexNode& node = state.vertexNodes.emplace_back();
            node.x = p[0];
            node.y = p[1];
            node.z = p[2];
            node.index = static_cast<int32_t>(v.size());
            v.push_back(&node);
            state.activeVertices.push_back(&node);
        }
        state.materials.push_back({materialFlags, 0});
    }

    LodTriangleNode& triangle(size_t a, size_t b, size_t c, int32_t material = 0,
                              std::array<LodWedgeRecord*, 3> records = {}) {
        LodTriangleNode& t = state.triangleNodes.emplace_back();
        t.vertex = {v[a], v[b], v[c]};
        t.material = material;
        for (size_t k = 0; k < 3; ++k)
            t.wedge[k] = records[k] != nullptr ? records[k] : &state.wedgeRecords.emplace_back();
        compiler::lodTriangleNormal(t);
        for (size_t k = 0; k < 3; ++k) {
            t.vertex[k]->triangles.push_back(&t);
            t.vertex[k]->wedges.push_back(t.wedge[k]);
            for (size_t o = 0; o < 3; ++o)
                if (o != k && std::find(t.vertex[k]->neighbours.begin(), t.vertex[k]->neighbours.end(),
                                        t.vertex[o]) == t.vertex[k]->neighbours.end())
                    t.vertex[k]->neighbours.push_back(t.vertex[o]);
        }
        return t;
    }

    LodWedgeRecord* record() { return &state.wedgeRecords.emplace_back(); }

    LodVertexNode& costed(size_t i, int32_t style = 0) {
        state.style = style;
        compiler::lodVertexCost(state, *v[i]);
        return *v[i];
    }
};

// A corner of a cube: the apex's three faces meet at right angles, so a face not beside the edge bends by
// 90° from both side faces: t = (1 − 0) × 0.5 and the curvature is 0.5; one wedge, edge length 10.
Linked cubeCorner() {
    Linked m({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}});
    LodWedgeRecord* apex = m.record();
    m.triangle(0, 2, 1, 0, {apex});
    m.triangle(0, 1, 3, 0, {apex});
    m.triangle(0, 3, 2, 0, {apex});
    m.triangle(1, 2, 3);
    return m;
}

TEST(LodVertexCost, CurvatureIsTheWorstSmallestBend) {
    Linked m = cubeCorner();
    const LodVertexNode& apex = m.costed(0);
    EXPECT_EQ(apex.cost, 5.0f);
    EXPECT_EQ(apex.target, m.v[2]); // all three tie: the first neighbour (of the first face) wins
}

TEST(LodVertexCost, LengthStyles) {
    struct Case {
        int32_t style;
        float cost;
    };
    for (const Case c :
         {Case{0x01, 0.5f}, Case{0x20, 50.0f}, Case{0x21, 0.5f}, Case{0x08, 10.0f}, Case{0x28, 100.0f}}) {
        Linked m = cubeCorner();
        EXPECT_EQ(m.costed(0, c.style).cost, c.cost) << c.style;
    }
}

TEST(LodVertexCost, VertexWithoutNeighbours) {
    Linked m({{0, 0, 0}});
    const LodVertexNode& lone = m.costed(0);
    EXPECT_EQ(lone.cost, -0.01f);
    EXPECT_EQ(lone.target, nullptr);
}

// x on an open border (neighbour 2 shares one triangle with it) and the edge to 1 between two triangles:
// that edge's curvature is 1.0 although the two are only bent by 45°. The far neighbours 2 and 3 cost
// more: their curvature is the bend, 0.146…, at 100 and 141.4 units.
TEST(LodVertexCost, BorderEdgeBetweenTwoTrianglesCostsFullCurvature) {
    Linked m({{0, 0, 0}, {10, 0, 0}, {0, 100, 0}, {0, -100, 100}});
    LodWedgeRecord* x = m.record();
    m.triangle(0, 1, 2, 0, {x});
    m.triangle(1, 0, 3, 0, {nullptr, x});
    const LodVertexNode& costed = m.costed(0);
    EXPECT_EQ(costed.cost, 10.0f);
    EXPECT_EQ(costed.target, m.v[1]);
}

// Collinear corners: the normal is not a number, which lowers no curvature, so every edge of the
// triangle costs its full length.
TEST(LodVertexCost, ZeroAreaTriangleCountsAsFullyBent) {
    Linked m({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    const LodTriangleNode& t = m.triangle(0, 1, 2);
    EXPECT_TRUE(std::isnan(t.nx) && std::isnan(t.ny) && std::isnan(t.nz));
    const LodVertexNode& x = m.costed(0);
    EXPECT_EQ(x.cost, 10.0f);
    EXPECT_EQ(x.target, m.v[1]);
    EXPECT_EQ(m.costed(2).cost, 10.0f);
    EXPECT_EQ(m.costed(2).target, m.v[1]);
}

// A flat triangle has no bend; with style 0x02 and a two-sided material the curvature starts at 0.35.
TEST(LodVertexCost, TwoSidedFloor) {
    Linked plain({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, 0x100);
    plain.triangle(0, 1, 2);
    EXPECT_EQ(plain.costed(0).cost, 0.0f);
    EXPECT_EQ(plain.costed(0, 0x02).cost, 3.5f);
    Linked oneSided({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    oneSided.triangle(0, 1, 2);
    EXPECT_EQ(oneSided.costed(0, 0x02).cost, 0.0f);
}

// With unit length and no curvature (0x09) the cost is the seam factor: 1.0 for one wedge record however
// many triangles share it, else the count × 0.7 (2.1 with 0x04) in float, × 1.7 with 0x10 beside a
// translucent triangle.
TEST(LodVertexCost, SeamFactor) {
    Linked shared({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}});
    LodWedgeRecord* one = shared.record();
    shared.triangle(0, 1, 2, 0, {one});
    shared.triangle(0, 2, 3, 0, {one});
    EXPECT_EQ(shared.costed(0, 0x09).cost, 1.0f);
    EXPECT_EQ(shared.costed(0, 0x19).cost, 1.0f); // no translucent triangle

    Linked seam({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {-10, 0, 0}}, 0x4);
    seam.triangle(0, 1, 2);
    seam.triangle(0, 2, 3);
    EXPECT_EQ(seam.costed(0, 0x09).cost, 1.39999998f);
    EXPECT_EQ(seam.costed(0, 0x0D).cost, 4.19999981f);
    EXPECT_EQ(seam.costed(0, 0x19).cost, 2.38000011f);
}

TEST(LodTriangleNormal, ZIsRoundedToFloat) {
    Linked m({{10, 0, 0}, {0, 0, 0}, {0, -100, 100}});
    const LodTriangleNode& t = m.triangle(0, 1, 2);
    EXPECT_EQ(t.nx, 0.0);
    EXPECT_EQ(t.ny, 1000.0 * (1.0 / std::sqrt(2000000.0)));
    EXPECT_EQ(t.nz, static_cast<double>(0.70710677f));
    EXPECT_NE(t.ny, t.nz);
}

} // namespace
} // namespace hv::test
