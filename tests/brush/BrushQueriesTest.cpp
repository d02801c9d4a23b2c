/*
 * Checks the queries that treat nearby vertices of different polys as one corner: listing unique
 * corners and edges, moving selected corners, and finding a face by its corners. Most cases use a
 * cube, where a corner appears in three polys and an edge in two. The last test compares the
 * results with a hash-based version on random points.
 */
#include "BrushFixture.h"
#include "BrushPointHash.h"

#include "brush/BrushQueries.h"
#include "brush/PrimitiveBrushes.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace hv {
namespace {

using test::polyOf;

class BrushQueries : public test::BrushFixture {
protected:
    // A 256 cube centred on the origin; poly 4 is its top (+Z) face.
    UModel* cube() {
        UObject* actor = brushActor();
        makeCubeBrush(*modelOf(actor)->polys, nullptr, 256, 256, 256);
        return modelOf(actor);
    }
    // Depends on the order in which makeCubeBrush emits its faces.
    static constexpr int32_t top = 4;
};

// Six quads hold 24 vertices and 24 sides. Three vertices merge into each corner and two sides
// into each edge, giving 8 and 12.
TEST_F(BrushQueries, ACubeHasEightCornersAndTwelveEdges) {
    UModel* model = cube();
    const std::vector<Vector> corners = brushUniqueVertices(*model);
    ASSERT_EQ(corners.size(), 8u);
    for (const Vector& c : corners) {
        EXPECT_EQ(std::fabs(c.x), 128.0f);
        EXPECT_EQ(std::fabs(c.y), 128.0f);
        EXPECT_EQ(std::fabs(c.z), 128.0f);
    }
    const std::vector<BrushEdge> edges = brushUniqueEdges(*model);
    ASSERT_EQ(edges.size(), 12u);
    // The sum over the axes would be 512 for a face diagonal, so 256 singles out the true edges.
    for (const BrushEdge& e : edges) // each edge runs along one axis, 256 long
        EXPECT_EQ(std::fabs(e.first.x - e.second.x) + std::fabs(e.first.y - e.second.y) +
                      std::fabs(e.first.z - e.second.z),
                  256.0f);
}

// The limit is strict: points exactly 0.1f apart stay two corners, while 0.09 apart they merge.
TEST_F(BrushQueries, CornersAreOneWithinATenthInFloat) {
    const struct {
        float apart;
        size_t corners;
    } cases[] = {{0.09f, 1}, {0.1f, 2}, {0.11f, 2}};
    for (const auto& c : cases) {
        UObject* actor = brushActor({polyOf({{0, 0, 0}, {c.apart, 0, 0}, {0, 64, 0}})});
        const std::vector<Vector> corners = brushUniqueVertices(*modelOf(actor));
        EXPECT_EQ(corners.size(), c.corners + 1) << c.apart; // and the far corner
        EXPECT_EQ(corners.front(), (Vector{0, 0, 0})) << "the first seen stays";
    }
    // The distance is measured in a straight line, not per axis: 0.07 in both X and Y is about
    // 0.099 apart, and 0.0708 in both is about 0.1001.
    EXPECT_TRUE(sameBrushPoint({0, 0, 0}, {0.07f, 0.07f, 0}));
    EXPECT_FALSE(sameBrushPoint({0, 0, 0}, {0.0708f, 0.0708f, 0}));
}

// The triangles have six sides in total and share one, stored in opposite directions, which leaves
// five.
TEST_F(BrushQueries, EdgesMatchEitherWayRound) {
    UObject* actor = brushActor(
        {polyOf({{0, 0, 0}, {64, 0, 0}, {0, 64, 0}}), polyOf({{64, 0, 0}, {0, 0, 0}, {0, -64, 0}})});
    EXPECT_EQ(brushUniqueEdges(*modelOf(actor)).size(), 5u);
}

// Both selected points match the same corner. Adding the delta once per match would put it at Z
// 148 rather than 138.
TEST_F(BrushQueries, MovingACornerMovesItInEveryPoly) {
    UModel* model = cube();
    const Vector corner{128, 128, 128};
    // 0.05 off still selects the corner; every instance moves once, by the delta.
    EXPECT_EQ(moveBrushVertices(*model, {{128.05f, 128, 128}, corner}, {0, 0, 10}), 3u);
    int at = 0;
    for (const Poly& p : model->polys->polys)
        at += static_cast<int>(std::count(p.vertices.begin(), p.vertices.end(), Vector{128, 128, 138}));
    EXPECT_EQ(at, 3);
    // Still eight corners, so the three copies moved together and the cube wasn't torn open.
    EXPECT_EQ(brushUniqueVertices(*model).size(), 8u);

    const std::vector<Poly> before = model->polys->polys;
    EXPECT_EQ(moveBrushVertices(*model, {}, {0, 0, 10}), 0u);
    EXPECT_EQ(model->polys->polys[0].vertices, before[0].vertices);

    const uint64_t replaced =
        transformBrushVertices(*model, {{-128, -128, -128}}, [](const Vector& v) { return v * 2.0f; });
    EXPECT_EQ(replaced, 3u);
    // The doubled corner is found at index 0 because the list is in first-seen order and the
    // cube's first vertex is this corner.
    EXPECT_EQ(brushUniqueVertices(*model)[0], (Vector{-256, -256, -256}));
}

// Reversing and rotating the list shows that neither the direction nor the starting corner
// matters.
TEST_F(BrushQueries, FacesAreFoundByTheirCornersInAnyOrder) {
    UModel* model = cube();
    std::vector<Vector> face = model->polys->polys[top].vertices;
    std::reverse(face.begin(), face.end());
    std::rotate(face.begin(), face.begin() + 1, face.end());
    EXPECT_EQ(findBrushFace(*model, face), top);
    // Three of the four corners are not enough, and neither are four with one that isn't on the
    // face.
    face.pop_back();
    EXPECT_EQ(findBrushFace(*model, face), -1);
    face.push_back({0, 0, 0});
    EXPECT_EQ(findBrushFace(*model, face), -1);
}

// A null poly list must give empty results, zero counts and -1 instead of being followed.
TEST_F(BrushQueries, AModelWithoutPolysHasNothing) {
    UModel* model = modelOf(brushActor());
    model->polys = nullptr;
    EXPECT_TRUE(brushUniqueVertices(*model).empty());
    EXPECT_TRUE(brushUniqueEdges(*model).empty());
    EXPECT_EQ(moveBrushVertices(*model, {{0, 0, 0}}, {1, 0, 0}), 0u);
    EXPECT_EQ(transformBrushVertices(*model, {{0, 0, 0}}, [](const Vector& v) { return v; }), 0u);
    EXPECT_EQ(findBrushFace(*model, {{0, 0, 0}}), -1);
}

// The lists are compared whole, so the hash must keep the same representative points in the same
// first-seen order as the scans.
TEST_F(BrushQueries, TheBenchmarksHashFindsWhatTheScansFind) {
    // Corners on a 0.06 lattice, jittered: many pairs fall on either side of the 0.1 limit, across cells.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> step(0, 40);
    std::uniform_real_distribution<float> jitter(-0.03f, 0.03f);
    auto corner = [&] {
        // Shifting Y by -1.2 centres its range on zero, so cells with negative coordinates are
        // covered too.
        return Vector{0.06f * step(random) + jitter(random), 0.06f * step(random) + jitter(random) - 1.2f,
                      0.06f * step(random) + jitter(random)};
    };
    std::vector<Poly> polys(3000);
    for (Poly& p : polys)
        p.vertices = {corner(), corner(), corner(), corner()};
    // The polys are passed by value, so the local list is still there for the hash functions.
    UModel* model = modelOf(brushActor(polys));
    const std::vector<Vector> vertices = brushUniqueVertices(*model);
    // Makes sure that enough distinct corners survive the merging for the comparison to mean
    // something.
    EXPECT_GT(vertices.size(), 1000u);
    EXPECT_EQ(bench::hashedUniqueVertices(polys), vertices);
    const std::vector<BrushEdge> edges = brushUniqueEdges(*model);
    EXPECT_EQ(bench::hashedUniqueEdges(polys), edges);
}

} // namespace
} // namespace hv
