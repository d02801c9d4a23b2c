/*
 * Checks the polygon operations: removing repeated and straight vertices, computing normals,
 * reversing, halving and splitting by a plane. Inputs are small polygons with areas and
 * coordinates that can be worked out by hand, compared exactly where vertices must survive
 * unchanged and within a tolerance where new ones are computed. The plane splits come in a plain,
 * a precise and a fast variant, run on the same shapes so that their differing tolerance bands
 * show. A seeded random test then holds the plain split to conserving area, or leaving its outputs
 * alone.
 */
#include "GeometryFixtures.h"

#include "geometry/PolyFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace hv {
namespace {

using test::polyOf;

// Compares for exact equality, so a vertex that is kept must not be moved or averaged. The size is
// asserted first because the loop indexes poly.vertices by the expected count; a failed assertion
// leaves this helper, not the calling test.
void expectVertices(const Poly& poly, const std::vector<Vector>& expected) {
    ASSERT_EQ(poly.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(poly.vertices[i].x, expected[i].x) << i;
        EXPECT_EQ(poly.vertices[i].y, expected[i].y) << i;
        EXPECT_EQ(poly.vertices[i].z, expected[i].z) << i;
    }
}

TEST(PolyFix, DropsRepeatsAgainstTheLastKeptVertex) {
    const Vector a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0};
    struct Case {
        std::vector<Vector> in;
        std::vector<Vector> out;
    };
    // The vertex before the first is the last one, which is why {a, b, c, a} loses its leading a.
    // For {a, a, a} each one equals its predecessor. Whenever fewer than three remain, the list is
    // emptied and 0 returned.
    const Case cases[] = {
        {{a, b, c, a}, {b, c, a}},                          // a closed loop loses its first copy
        {{a, b, {10.001f, 0, 0}, c}, {a, b, c}},            // within 0.002 on every axis
        {{a, b, {10, 0, 0.002f}, c}, {a, b, {10, 0, 0.002f}, c}}, // 0.002 is not strictly inside
        {{a, b}, {}},                                       // two points
        {{a, a, a}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        Poly poly;
        poly.vertices = c.in;
        EXPECT_EQ(poly.fix(), static_cast<int32_t>(c.out.size()));
        expectVertices(poly, c.out);
    }
}

TEST(PolyNormal, FinalizeRejectsASliverEveryTime) {
    Poly sliver;
    // The cross product of the two edges from the first vertex is 100 × 0.00001 = 0.001 long, too
    // short to normalise even though no two vertices repeat.
    sliver.vertices = {{0, 0, 0}, {100, 0, 0}, {50, 0.00001f, 0}};
    EXPECT_FALSE(sliver.calcNormal());
    EXPECT_NE(sizeSquared(sliver.normal), 0.0f); // the short sum stays, as documented
    EXPECT_EQ(sliver.finalize(), -1);
    EXPECT_EQ(sliver.finalize(), -1); // the short normal left behind is not taken as given
    // Rejection is told by the return value alone; the vertices are still there for the caller to
    // deal with.
    ASSERT_EQ(sliver.vertices.size(), 3u);
}

TEST(PolyNormal, FinalizeKeepsGivenValuesAndMakesMissingOnes) {
    Poly poly;
    poly.vertices = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
    EXPECT_EQ(poly.finalize(), 0);
    EXPECT_EQ(poly.normal.z, 1.0f);
    // Default axes: U = safeNormal((v0 − v1) × N) = (0, 1, 0), V = N × U = (−1, 0, 0).
    EXPECT_FLOAT_EQ(poly.textureU.y, 1.0f);
    EXPECT_FLOAT_EQ(poly.textureV.x, -1.0f);

    Poly given;
    given.vertices = poly.vertices;
    // This normal points against the winding and must survive, so finalize does not recompute one
    // that is given. The axis of length 7 likewise stays unnormalised.
    given.normal = {0, 0, -1};
    given.textureV = {0, 0, 7};
    given.polyFlags = 0x1234;
    EXPECT_EQ(given.finalize(), 0);
    EXPECT_EQ(given.normal.z, -1.0f);
    EXPECT_EQ(given.textureU.x, 0.0f);
    EXPECT_EQ(given.textureV.z, 7.0f);
    EXPECT_EQ(given.polyFlags, 0x1234u);
}

TEST(PolyNormal, CalcNormalIsTheNormalisedFan) {
    // Each of the fan's two triangles adds (9, 0, 0), so the sum points along +x before it is
    // normalised.
    Poly poly = polyOf({{0, 0, 0}, {0, 3, 0}, {0, 3, 3}, {0, 0, 3}});
    EXPECT_FLOAT_EQ(poly.normal.x, 1.0f);
    EXPECT_EQ(poly.normal.y, 0.0f);
    const Vector n = safeNormal({3, 4, 0});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    // A vector too short to normalise gives the zero vector, which callers can test for, instead
    // of a division by almost nothing.
    EXPECT_EQ(sizeSquared(safeNormal({1e-5f, 0, 0})), 0.0f);
}

TEST(PolyReverse, FlipsNormalAndOrder) {
    Poly poly = polyOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // Normal and order have to change together, or the winding would contradict the stored normal.
    poly.reverse();
    EXPECT_EQ(poly.normal.z, -1.0f);
    expectVertices(poly, {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}});
}

// The x coordinate carries the original index. For n = 15, h is 7: the first half keeps 0 to 7 (8
// vertices), the second gets 7 to 14 and then 0 (9 vertices), since both ends of the cut are
// shared. For n = 3 the first half has just 2 vertices and is no polygon.
TEST(PolySplitInHalf, HalvesShareTheEdgeFromTheFirstVertex) {
    for (const size_t n : {3u, 14u, 15u}) {
        Poly poly;
        for (size_t i = 0; i < n; ++i)
            poly.vertices.push_back({static_cast<float>(i), 0, 0});
        Poly second;
        poly.splitInHalf(second);
        const size_t h = n / 2;
        ASSERT_EQ(poly.vertices.size(), h + 1) << n;
        ASSERT_EQ(second.vertices.size(), n - h + 1) << n;
        EXPECT_EQ(poly.vertices.back().x, static_cast<float>(h));
        EXPECT_EQ(second.vertices.front().x, static_cast<float>(h));
        EXPECT_EQ(second.vertices.back().x, 0.0f);
        EXPECT_TRUE(poly.polyFlags & PolyFlags::SplitFragment);
        EXPECT_TRUE(second.polyFlags & PolyFlags::SplitFragment);
    }
}

// A square in the plane x = 0 spanning z from `low` to `high`, classified against the plane z = 0.
Poly zSpan(float low, float high) {
    // The width in y is 10, so areas in the tests below are ten times the extent in z.
    return polyOf({{0, 0, low}, {0, 10, low}, {0, 10, high}, {0, 0, high}});
}

TEST(PolySplit, ClassificationBands) {
    const Vector origin{0, 0, 0}, up{0, 0, 1};
    const Plane ground{0, 0, 1, 0};
    struct Case {
        float low, high;
        SplitResult plain, precise, fast;
    };
    // In the fourth row -0.3 is beyond the band of 0.25 but 0.1 is not, so the plain split sees
    // the back side alone. The precise band is narrower than 0.1 and finds both sides. In the
    // fifth row the plain test counts 0.25 as in front, while the fast one wants more than that.
    const Case cases[] = {
        {-0.2f, 0.2f, SplitCoplanar, SplitBoth, SplitCoplanar}, // both signs inside ±0.25
        {0.1f, 5.0f, SplitFront, SplitFront, SplitFront},
        {-5.0f, -0.1f, SplitBack, SplitBack, SplitBack},
        {-0.3f, 0.1f, SplitBack, SplitBoth, SplitBack},         // fast: no vertex beyond +0.25
        {-0.5f, 0.25f, SplitBoth, SplitBoth, SplitBack},        // 0.25 counts as beyond for the band test
        {-5.0f, 5.0f, SplitBoth, SplitBoth, SplitBoth},
    };
    for (const Case& c : cases) {
        const Poly poly = zSpan(c.low, c.high);
        // Null outputs ask for the classification alone, without any cutting.
        EXPECT_EQ(poly.splitWithPlane(origin, up, nullptr, nullptr), c.plain) << c.low << " " << c.high;
        EXPECT_EQ(poly.splitWithPlanePrecise(origin, up, nullptr, nullptr, true), c.precise) << c.low;
        // With its last argument false, the precise variant has to agree with the plain one.
        EXPECT_EQ(poly.splitWithPlanePrecise(origin, up, nullptr, nullptr, false), c.plain) << c.low;
        EXPECT_EQ(poly.splitWithPlaneFast(ground, nullptr, nullptr), c.fast) << c.low;
    }
}

TEST(PolySplit, AVertexAtTheBandEdgeStaysInTheBandWhileCutting) {
    // A triangle with one vertex at exactly +0.25 and two at −2: the band test sees a front vertex, but
    // the walk keeps the +0.25 vertex on the back side, so the front piece collapses and the result is back.
    const Poly poly = polyOf({{0, 0, -2}, {10, 0, -2}, {5, 0, 0.25f}});
    Poly front, back;
    // Passing outputs can change the answer: the fifth row above also reaches exactly 0.25, and
    // without outputs it is classified as SplitBoth.
    EXPECT_EQ(poly.splitWithPlane({0, 0, 0}, {0, 0, 1}, &front, &back), SplitBack);
    EXPECT_TRUE(front.vertices.empty());
    EXPECT_EQ(back.vertices.size(), 3u);
}

TEST(PolySplit, CutsAtTheCrossingAndMarksTheFragments) {
    Poly poly = zSpan(-2, 6);
    poly.link = 7;
    Poly front, back;
    ASSERT_EQ(poly.splitWithPlane({0, 0, 0}, {0, 0, 1}, &front, &back), SplitBoth);
    // The cut at z = 0 leaves 6 × 10 in front and 2 × 10 behind, together the 80 of the whole.
    EXPECT_NEAR(test::polygonArea(front.vertices), 60.0, 1e-4);
    EXPECT_NEAR(test::polygonArea(back.vertices), 20.0, 1e-4);
    EXPECT_EQ(front.link, 7);
    EXPECT_TRUE(front.polyFlags & PolyFlags::SplitFragment);
    EXPECT_TRUE(back.polyFlags & PolyFlags::SplitFragment);

    // The fast variant cuts at the exact plane too but leaves the flags alone.
    Poly fastFront, fastBack;
    // This plane is z = 1, so the pieces are 5 × 10 and 3 × 10.
    ASSERT_EQ(poly.splitWithPlaneFast({0, 0, 1, 1}, &fastFront, &fastBack), SplitBoth);
    EXPECT_NEAR(test::polygonArea(fastFront.vertices), 50.0, 1e-4);
    EXPECT_NEAR(test::polygonArea(fastBack.vertices), 30.0, 1e-4);
    EXPECT_FALSE(fastFront.polyFlags & PolyFlags::SplitFragment);
}

// Random convex polygons (points on a circle in a random plane) against random planes: a split
// conserves area; any other result leaves both outputs as they were.
TEST(PolySplit, RandomPolygonsConserveAreaOrStayUntouched) {
    // A fixed seed makes a failing trial number repeatable with the same standard library.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    int splits = 0, others = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const Vector n = safeNormal({unit(rng), unit(rng), unit(rng)});
        // Should n be almost parallel to the fixed vector, safeNormal gives zero and all corners
        // fall on the centre; fix() then leaves fewer than three and the trial is skipped.
        Vector u = safeNormal(cross(n, {0.3f, 0.5f, 0.7f}));
        const Vector v = cross(n, u);
        const Vector centre{unit(rng) * 100, unit(rng) * 100, unit(rng) * 100};
        // unit + 1 runs from 0 to 2, so the radius lies between 5 and 105.
        const float radius = 5.0f + 50.0f * (unit(rng) + 1.0f);
        std::vector<float> angles(3 + rng() % 10);
        for (float& a : angles)
            a = angle(rng);
        // Corners taken in order of angle around a circle form a convex polygon; unsorted they
        // would cross, and the area would mean nothing. Since v is n × u, growing angles also wind
        // in agreement with n.
        std::sort(angles.begin(), angles.end());
        std::vector<Vector> corners;
        for (const float a : angles)
            corners.push_back(centre + u * (radius * std::cos(a)) + v * (radius * std::sin(a)));
        Poly poly;
        poly.vertices = corners;
        poly.normal = n;
        if (poly.fix() < 3)
            continue;
        const double area = test::polygonArea(poly.vertices);

        const Vector planeNormal = safeNormal({unit(rng), unit(rng), unit(rng)});
        // The base point is offset by up to one radius on each axis, so that some planes cut the
        // polygon and others miss it.
        const Vector planeBase = centre + Vector{unit(rng), unit(rng), unit(rng)} * radius;
        Poly front, back;
        // Recognisable contents, so that any write to the outputs shows when the result is not
        // SplitBoth.
        front.vertices = {{1, 2, 3}};
        front.polyFlags = 0xABCD;
        back = front;
        const SplitResult r = poly.splitWithPlane(planeBase, planeNormal, &front, &back);
        if (r == SplitBoth) {
            ++splits;
            // The tolerance grows with the area, as rounding does: for an area of 10000 it is
            // 1.001. The constant part covers tiny polygons.
            EXPECT_NEAR(test::polygonArea(front.vertices) + test::polygonArea(back.vertices), area,
                        1e-4 * area + 1e-3)
                << trial;
        } else {
            ++others;
            for (const Poly* out : {&front, &back}) {
                ASSERT_EQ(out->vertices.size(), 1u) << trial << " result " << r;
                EXPECT_EQ(out->polyFlags, 0xABCDu);
            }
        }
    }
    // Both outcomes must turn up often, or one branch of the loop could pass without having been
    // tested.
    EXPECT_GT(splits, 100);
    EXPECT_GT(others, 100);
}

TEST(PolyCollinears, DropsStraightVerticesAndTellsConvexity) {
    Poly square = polyOf({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 10, 0}});
    // This point lies between the last listed corner and the first, so it is found just when the
    // check wraps around the end. The midpoint (5, 0, 0) and the repeated (0, 10, 0) must go too,
    // leaving the 4 real corners.
    square.vertices.push_back({0, 5, 0}); // a straight vertex on the closing side
    EXPECT_TRUE(square.removeCollinears());
    EXPECT_EQ(square.vertices.size(), 4u);

    // At (5, 2, 0) the outline turns the other way from its other corners, which makes it concave,
    // so the result is false.
    Poly concave = polyOf({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 2, 0}, {0, 10, 0}});
    EXPECT_FALSE(concave.removeCollinears());

    Poly line;
    line.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // Points on one line yield no normal, so it is set by hand. With every vertex straight nothing
    // remains, and the list is emptied.
    line.normal = {0, 0, 1};
    EXPECT_FALSE(line.removeCollinears());
    EXPECT_TRUE(line.vertices.empty());
}

} // namespace
} // namespace hv
