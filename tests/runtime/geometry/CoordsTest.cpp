/*
 * Checks the brush coordinate frames and the poly transform against values worked out separately.
 * The small 3×3 helpers build a double-precision product that serves as the reference for the
 * float frames brushFrames fills, with a tolerance of 1e-4. brushFrames also returns an
 * orientation, which the mirroring test hands on to Poly::transform, where a negative value means
 * the vertex order is reversed. The sheer snapping has a test of its own because the reference
 * takes its rates from the same snapSheerRate and so could not show an error in it.
 */
#include "GeometryFixtures.h"

#include "geometry/Coords.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

namespace hv {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Each axis becomes a row, so multiplying by a column vector dots it with xAxis, yAxis and zAxis
// in turn. expectedForward relies on this layout.
Matrix rows(const Coords& c) {
    return {{{c.xAxis.x, c.xAxis.y, c.xAxis.z},
             {c.yAxis.x, c.yAxis.y, c.yAxis.z},
             {c.zAxis.x, c.zAxis.y, c.zAxis.z}}};
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    // The empty braces zero the nine entries, which the += below needs as its starting sums.
    Matrix m{};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            for (size_t k = 0; k < 3; ++k)
                m[i][j] += a[i][k] * b[k][j];
    return m;
}

Matrix diagonal(double x, double y, double z) {
    return {{{x, 0, 0}, {0, y, 0}, {0, 0, z}}};
}

// The brush-to-world map worked out independently in double: post scale and sheer, yaw, pitch, roll (as
// rotations of column vectors), main sheer and scale, applied right to left.
Matrix expectedForward(const Scale& main, const Scale& post, const Rotator& r, double mainSheer,
                       double postSheer) {
    auto angle = [](int32_t a) {
        // Drops the two low bits and wraps into one turn of 16384 steps: 16384 gives step 4096, a
        // quarter turn; 70000 gives 17500 - 16384 = 1116; -9000 gives -2250, which the mask turns
        // into 14134.
        return 2.0 * std::numbers::pi * static_cast<double>((a >> 2) & 16383) / 16384.0;
    };
    const double y = angle(r.yaw), p = angle(r.pitch), o = angle(r.roll);
    const Matrix yaw = {{{std::cos(y), -std::sin(y), 0}, {std::sin(y), std::cos(y), 0}, {0, 0, 1}}};
    const Matrix pitch = {{{std::cos(p), 0, -std::sin(p)}, {0, 1, 0}, {std::sin(p), 0, std::cos(p)}}};
    // A positive roll turns +z towards +y, the opposite sense to a right-handed turn about x, so
    // the signs differ from the yaw matrix.
    const Matrix roll = {{{1, 0, 0}, {0, std::cos(o), std::sin(o)}, {0, -std::sin(o), std::cos(o)}}};
    // Sheer on axis code 1 (xAxis.y) as a map of column vectors: x' = x, y' = y + rate·x.
    auto sheer = [](double rate) { return Matrix{{{1, 0, 0}, {rate, 1, 0}, {0, 0, 1}}}; };
    Matrix m = diagonal(main.scale.x, main.scale.y, main.scale.z);
    // Each later stage multiplies from the left, because points are column vectors and the
    // rightmost factor reaches them first.
    m = multiply(sheer(mainSheer), m);
    m = multiply(roll, m);
    m = multiply(pitch, m);
    m = multiply(yaw, m);
    m = multiply(diagonal(post.scale.x, post.scale.y, post.scale.z), m);
    // Sheer must follow scale here. With a post scale of (1, -4, 1) and a rate of 0.5, the point
    // (1, 1, 0) goes to y = -4 and then -3.5; the other order would give 1.5 · -4 = -6.
    m = multiply(sheer(postSheer), m);
    return m;
}

TEST(BrushFrames, SnapSheerRate) {
    const std::array<std::array<float, 2>, 10> cases{{{0.6f, 0.5f},
                                                      {0.04f, 0.0f},
                                                      {0.3f, 0.25f},
                                                      {1.0f, 0.85f},
                                                      {-0.6f, -0.5f},
                                                      {-0.3f, -0.25f},
                                                      {0.05f, 0.0f},
                                                      {0.55f, 0.5f},
                                                      {0.65f, 0.5f},
                                                      {-1.0f, -0.85f}}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(snapSheerRate(c[0]), c[1]) << c[0];
}

// The comparisons are exact, so quarter and half turns must yield precisely 1 and -1, with no
// rounding left over.
TEST(BrushFrames, SineTableIndexing) {
    EXPECT_EQ(angleSine(16384), 1.0f);
    EXPECT_EQ(angleCosine(0), 1.0f);
    EXPECT_EQ(angleSine(-16384), -1.0f);           // negative angles wrap
    EXPECT_EQ(angleSine(65536 + 16384), 1.0f);     // so do angles past one turn
    EXPECT_EQ(angleSine(16387), angleSine(16384)); // the two low bits are dropped
    EXPECT_EQ(angleCosine(32768), -1.0f);
}

// Frames of the listed properties against the double-precision product, their inverses, and the
// orientation sign.
TEST(BrushFrames, ForwardInverseAndOrientation) {
    struct Case {
        Vector main, post;
        float mainSheer, postSheer;
        Rotator rotation;
        // The sign of the product of the six scale factors. Rotation and sheer have determinant 1
        // and cannot change it.
        float orientation;
    };
    // One negative factor mirrors and two cancel: the fifth case has -0.5 in main and -4 in post,
    // so its orientation is 1. Its angles also lie below zero and past one turn.
    const std::array<Case, 6> cases{{
        {{1, 1, 1}, {1, 1, 1}, 0, 0, {0, 0, 0}, 1.0f},
        {{1, 1, 1}, {1, 1, 1}, 0, 0, {0, 16384, 0}, 1.0f},
        {{-1, 1, 1}, {1, 1, 1}, 0, 0, {0, 0, 0}, -1.0f},
        {{-1, -1, 1}, {1, 1, 1}, 0, 0, {0, 0, 0}, 1.0f},
        {{2, 3, -0.5f}, {1, -4, 1}, 0.3f, 0.6f, {3000, -9000, 70000}, 1.0f},
        {{1.5f, 1, 2}, {0.5f, 1, 1}, 1.0f, 0.04f, {-5000, 12345, 999}, 1.0f},
    }};
    for (const Case& c : cases) {
        // The 1 is the sheer axis code, the one the sheer matrix in expectedForward is written
        // for; another code would need another matrix there.
        Scale main{c.main, c.mainSheer, 1}, post{c.post, c.postSheer, 1};
        ModelCoords coords, uncoords;
        EXPECT_EQ(brushFrames(main, post, c.rotation, &coords, &uncoords), c.orientation);
        // The reference takes rates already snapped, so 0.3 and 0.6 enter as 0.25 and 0.5.
        const Matrix expected =
            expectedForward(main, post, c.rotation, snapSheerRate(c.mainSheer), snapSheerRate(c.postSheer));
        const Matrix a = rows(coords.pointXform);
        const Matrix product = multiply(a, rows(uncoords.pointXform));
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j) {
                EXPECT_NEAR(a[i][j], expected[i][j], 1e-4) << i << j;
                EXPECT_NEAR(product[i][j], i == j ? 1.0 : 0.0, 1e-4) << i << j;
                // The vector frames are the transposed inverses.
                EXPECT_EQ(rows(coords.vectorXform)[i][j], rows(uncoords.pointXform)[j][i]);
                // Exact equality, unlike the checks above: the vector frames must hold the very
                // same floats as the transposed point frames, not merely close ones.
                EXPECT_EQ(rows(uncoords.vectorXform)[i][j], a[j][i]);
            }
    }
}

// Pins the sense of yaw: a quarter turn takes +x to +y, not to -y. The inverse frame is optional,
// so null is passed for it.
TEST(BrushFrames, QuarterYawTakesXToY) {
    ModelCoords coords;
    brushFrames(Scale{}, Scale{}, {0, 16384, 0}, &coords, nullptr);
    const Vector x = transformVector({1, 0, 0}, coords.pointXform);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);
    EXPECT_NEAR(x.z, 0.0f, 1e-6f);
}

// Neither 0 nor NaN has a sign to give, so the result is 0 whether the bad factor sits in the main
// or the post scale. Both frame pointers may be null.
TEST(BrushFrames, ZeroOrNanScaleGivesNoOrientation) {
    for (float f : {0.0f, std::nanf("")}) {
        Scale main{{1, f, 1}, 0, 0};
        EXPECT_EQ(brushFrames(main, Scale{}, {}, nullptr, nullptr), 0.0f);
        EXPECT_EQ(brushFrames(Scale{}, main, {}, nullptr, nullptr), 0.0f);
    }
}

TEST(PolyTransform, IdentityMovesByPivotAndLocation) {
    ModelCoords coords;
    brushFrames(Scale{}, Scale{}, {}, &coords, nullptr);
    Poly p = test::axisQuad(2, 0, 1, {0, 0, 0}, {4, 4, 0});
    Poly q = p;
    q.transform(coords, {1, 2, 3}, {10, 20, 30}, 1.0f);
    // The pivot is taken off before the location is added: a vertex at (4, 4, 0) goes to (3, 2,
    // -3) and then to (13, 22, 27).
    for (size_t k = 0; k < p.vertices.size(); ++k)
        EXPECT_EQ(q.vertices[k], ((p.vertices[k] - Vector{1, 2, 3}) + Vector{10, 20, 30}));
    EXPECT_EQ(q.normal, p.normal);
    EXPECT_EQ(q.textureU, p.textureU);
}

TEST(PolyTransform, MirroringReversesAndTextureCoordinatesStay) {
    // Only the first scale mirrors. The second has two negative factors and keeps the order; the
    // third stretches unevenly, which would shift texture coordinates if the texture vectors were
    // mapped like points.
    for (const Vector& mainScale : {Vector{-1, 1, 1}, Vector{-1, -1, 1}, Vector{2, 0.5f, 3}}) {
        ModelCoords coords;
        const float orientation =
            brushFrames(Scale{mainScale, 0.3f, 4}, Scale{}, {1000, 2000, 3000}, &coords, nullptr);
        Poly p = test::axisQuad(0, 1, 1, {0, 0, 0}, {0, 3, 2});
        p.textureU = {0.2f, 1.0f, 0.5f};
        p.textureV = {0.0f, 0.3f, -1.0f};
        Poly q = p;
        q.transform(coords, {}, {}, orientation);
        const size_t n = p.vertices.size();
        for (size_t k = 0; k < n; ++k) {
            // With four vertices and a negative orientation, new vertex 0 is old vertex 3, so
            // texture coordinates are compared corner by corner.
            const size_t from = orientation < 0 ? n - 1 - k : k;
            EXPECT_NEAR(dot(q.vertices[k] - q.base, q.textureU), dot(p.vertices[from] - p.base, p.textureU),
                        1e-4f);
            EXPECT_NEAR(dot(q.vertices[k] - q.base, q.textureV), dot(p.vertices[from] - p.base, p.textureV),
                        1e-4f);
        }
        // The transformed normal is still the polygon's own: the winding agrees with it.
        Poly check = q;
        // Recomputes the normal from the vertices of a copy, leaving q.normal as the transform set
        // it. Had the vertices not been reversed under mirroring, the two would point opposite
        // ways.
        check.calcNormal();
        EXPECT_GT(dot(check.normal, q.normal), 0.999f);
    }
}

TEST(PolyTransform, CollapsedNormalBecomesZero) {
    ModelCoords coords;
    Poly p = test::axisQuad(2, 0, 1, {0, 0, 0}, {1, 1, 0});
    // Shrinks a unit z normal to a length of 1e-5, which must become zero rather than be scaled
    // back up to unit length.
    coords.vectorXform.zAxis = {0, 0, 1e-5f};
    p.transform(coords, {}, {}, 1.0f);
    EXPECT_EQ(p.normal, (Vector{0, 0, 0}));
}

} // namespace
} // namespace hv
