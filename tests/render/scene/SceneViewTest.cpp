/*
 * Checks the view that SceneRenderer builds from a rotator against a second build in double
 * precision. axesOf turns the rotator into camera axes, expectedViewProjection multiplies a
 * projection by their look-at view, and the first test compares the product term by term with the
 * renderer's matrix. The other tests send hand-picked points through clip or read the axes for
 * wrapped angles. makeViewFromRotator takes no size, so tests that depend on the aspect call
 * beginFrame first.
 */
#include "render/scene/SceneFixture.h"

#include <array>
#include <cmath>

namespace hv {
namespace {

using Matrix = std::array<std::array<double, 4>, 4>;

// The camera's axes from a rotator, in double: pitch about y, yaw about z, roll about x.
struct Axes {
    std::array<double, 3> forward, right, up;
};
Axes axesOf(int32_t pitch, int32_t yaw, int32_t roll) {
    auto angle = [](int32_t units) {
        // The cast keeps the low 16 bits, so 65536 units make one turn and negative angles wrap:
        // −49152 becomes 16384, which gives π/2.
        return static_cast<double>(static_cast<uint16_t>(units)) * M_PI / 32768.0;
    };
    const double p = angle(pitch), y = angle(yaw), r = angle(roll);
    const double sp = std::sin(p), cp = std::cos(p), sy = std::sin(y), cy = std::cos(y), sr = std::sin(r),
                 cr = std::cos(r);
    // With all angles zero this gives forward +x, right +y and up +z.
    return {{cp * cy, cp * sy, sp},
            {sr * sp * cy - cr * sy, sr * sp * sy + cr * cy, -sr * cp},
            {-(cr * sp * cy + sr * sy), cy * sr - cr * sp * sy, cr * cp}};
}

// The perspective projection times the look-at view of the axes, built independently in double.
Matrix expectedViewProjection(const Axes& a, const std::array<double, 3>& eye, double fovDegrees,
                              double aspect, double n) {
    auto dotEye = [&](const std::array<double, 3>& v) {
        return v[0] * eye[0] + v[1] * eye[1] + v[2] * eye[2];
    };
    // Forward is negated so that points ahead get a negative view z; the last column moves the eye
    // to the origin.
    const Matrix view = {{{a.right[0], a.right[1], a.right[2], -dotEye(a.right)},
                          {a.up[0], a.up[1], a.up[2], -dotEye(a.up)},
                          {-a.forward[0], -a.forward[1], -a.forward[2], dotEye(a.forward)},
                          {0, 0, 0, 1}}};
    // Dividing by 360 instead of 180 halves the angle: 90 degrees gives tan 45° = 1.
    const double t = std::tan(fovDegrees * M_PI / 360.0), f = 65536.0;
    // The field of view is horizontal, so only y is scaled by the aspect. The last row makes w the
    // distance ahead.
    const Matrix projection = {{{1 / t, 0, 0, 0},
                                {0, aspect / t, 0, 0},
                                {0, 0, -(f + n) / (f - n), -2 * f * n / (f - n)},
                                {0, 0, -1, 0}}};
    Matrix out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                out[r][c] += projection[r][k] * view[k][c];
    return out;
}

// Reads m by columns, with row r of column c at m[c * 4 + r], and takes the point's w as 1.
std::array<double, 4> clip(const float m[16], const Vector& p) {
    std::array<double, 4> out{};
    for (int r = 0; r < 4; ++r)
        out[static_cast<size_t>(r)] = m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    return out;
}

using SceneViews = test::SceneTest;

TEST_F(SceneViews, ViewProjectionMatchesADoublePrecisionBuild) {
    struct Case {
        Rotator rotation;
        Vector eye;
        float fov;
        int width, height;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}, 90.0f, 200, 100},
                          {{1000, -7000, 3000}, {120, -40, 64}, 75.0f, 640, 480},
                          {{-49152, 40000, 16384}, {-5, 7, 1000}, 100.0f, 300, 300}}) {
        SCOPED_TRACE(c.fov);
        scene->beginFrame(c.width, c.height);
        SceneRenderer::View view;
        // Stale values go in first, so that leftovers from an earlier use would fail the checks
        // below.
        view.zoneMask = 5;
        view.portalOutline.push_back({1, 2, 3});
        scene->makeViewFromRotator(view, c.eye, c.rotation, c.fov, 4.0f);
        EXPECT_EQ(view.zoneMask, ~uint64_t{0}) << "the view starts fresh";
        EXPECT_TRUE(view.portalOutline.empty());
        EXPECT_EQ(view.rotation.yaw, c.rotation.yaw);
        const Matrix expected = expectedViewProjection(
            axesOf(c.rotation.pitch, c.rotation.yaw, c.rotation.roll), {c.eye.x, c.eye.y, c.eye.z}, c.fov,
            static_cast<double>(c.width) / c.height, 4.0);
        // The renderer's matrix is indexed by columns, the expected one by rows. The tolerance
        // grows with the term: about 0.1 for a value of 1000.
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_NEAR(view.viewProjection[col * 4 + r],
                            expected[static_cast<size_t>(r)][static_cast<size_t>(col)],
                            1e-4 *
                                (1.0 + std::fabs(expected[static_cast<size_t>(r)][static_cast<size_t>(col)])))
                    << r << "," << col;
    }
}

TEST_F(SceneViews, HalfAnglesAndDepthOfAPointAhead) {
    scene->beginFrame(200, 100);
    SceneRenderer::View view;
    scene->makeViewFromRotator(view, {10, 20, 30}, {0, 0, 0}, 90.0f, 4.0f);
    EXPECT_FLOAT_EQ(view.tanHalfX, 1.0f);
    // The height is half the width, so the vertical tangent is 1 / 2.
    EXPECT_FLOAT_EQ(view.tanHalfY, 0.5f);
    const auto ahead = clip(view.viewProjection, {20, 20, 30});
    EXPECT_NEAR(ahead[3], 10.0, 1e-5);
    EXPECT_NEAR(ahead[0], 0.0, 1e-5);
    EXPECT_NEAR(ahead[1], 0.0, 1e-5);
    // On the near plane z/w is −1.
    const auto nearPoint = clip(view.viewProjection, {14, 20, 30});
    // x = 14 lies 4 ahead of the eye at x = 10, which is the near distance passed in.
    EXPECT_NEAR(nearPoint[2] / nearPoint[3], -1.0, 1e-4);
    // 10 ahead and 10 to the right (+y) is the right edge of a 90° view.
    const auto edge = clip(view.viewProjection, {20, 30, 30});
    EXPECT_NEAR(edge[0] / edge[3], 1.0, 1e-5);
}

TEST_F(SceneViews, PitchOfAQuarterTurnLooksUp) {
    SceneRenderer::View view;
    // All three share the low 16 bits 16384, so they must give the same quarter turn.
    for (int32_t pitch : {16384, 16384 - 65536, 16384 + 0x7fff0000}) {
        scene->makeViewFromRotator(view, {}, {pitch, 0, 0}, 90.0f, 4.0f);
        EXPECT_NEAR(view.coords.xAxis.x, 0.0f, 1e-6f);
        EXPECT_NEAR(view.coords.xAxis.y, 0.0f, 1e-6f);
        EXPECT_NEAR(view.coords.xAxis.z, 1.0f, 1e-6f);
        EXPECT_EQ(view.coords.origin, (Vector{}));
    }
}

} // namespace
} // namespace hv
