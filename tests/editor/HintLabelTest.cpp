/*
 * Checks the text of the hint labels and the camera matrices against known values. Numbers are
 * formatted to tenths and rotation units to degrees. The matrices are tested by taking world
 * points through view and projection by hand, first straight ahead at both ends of the depth
 * range, then at random against the projection the panes use. That agreement matters because
 * whatever is placed with the matrices has to land on the same pixels as what the panes draw.
 */
#include "editor/widgets/HintLabel.h"
#include "editor/viewports/EditorCameras.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace hv::editor {
namespace {

TEST(HintLabel, TenthsRoundHalvesAwayFromZero) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{0.04f, "0"},     {0.05f, "0.1"}, {-0.05f, "-0.1"},
                 {12.34f, "12.3"}, {2.0f, "2"},    {1234567.8f, "1.23457e+06"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatTenth(c.value), c.text) << c.value;
}

TEST(HintLabel, DegreesTakeTheLowSixteenBitsSigned) {
    const struct {
        int32_t value;
        const char* text;
    } cases[] = {{16384, "90\xC2\xB0"},         {49152, "-90\xC2\xB0"},  {1000, "5.5\xC2\xB0"},
                 {65536 + 16384, "90\xC2\xB0"}, {-16384, "-90\xC2\xB0"}, {0, "0\xC2\xB0"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatDegrees(c.value), c.text) << c.value;
}

// Clip space of a world point through the two matrices, column-major.
std::array<float, 4> clip(const CameraMatrices& m, const Vector& p) {
    // Column-major means that row r of column c is at 4 * c + r. The point's fourth coordinate is
    // 1, so the last column is added as it is.
    std::array<float, 4> eye{};
    for (size_t r = 0; r < 4; ++r)
        eye[r] = m.view[r] * p.x + m.view[4 + r] * p.y + m.view[8 + r] * p.z + m.view[12 + r];
    std::array<float, 4> out{};
    for (size_t r = 0; r < 4; ++r)
        out[r] = m.projection[r] * eye[0] + m.projection[4 + r] * eye[1] + m.projection[8 + r] * eye[2] +
                 m.projection[12 + r] * eye[3];
    // Not yet divided by the fourth value, which the callers check as the distance ahead of the
    // camera.
    return out;
}

TEST(CameraAxes, AheadIsTheCentreAndTheDepthRangeIsFourTo65536) {
    PerspectiveCamera camera;
    camera.location = {100, -50, 30};
    camera.rotation = {0, 16384, 0}; // looking along +Y
    const CameraMatrices m = cameraAxes(camera, {800, 600});
    // The near plane at 4 maps to -1 and the far plane at 65536 to 1, OpenGL's depth range.
    for (const auto& [distance, ndcZ] : {std::pair{4.0f, -1.0f}, std::pair{65536.0f, 1.0f}}) {
        const auto c = clip(m, {100, -50 + distance, 30});
        EXPECT_NEAR(c[0] / c[3], 0.0f, 1e-5f);
        EXPECT_NEAR(c[1] / c[3], 0.0f, 1e-5f);
        EXPECT_NEAR(c[2] / c[3], ndcZ, 1e-4f) << distance;
        EXPECT_FLOAT_EQ(c[3], distance);
    }
}

TEST(CameraAxes, AgreesWithThePanesProjection) {
    // A fixed seed repeats the same cases on every run, so a failing index can be looked up again.
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> turn(-70000, 70000);
    std::uniform_real_distribution<float> coordinate(-500.0f, 500.0f);
    const ImVec2 origin{10, 20};
    const ImVec2 size{640, 480};
    for (int i = 0; i < 200; ++i) {
        PerspectiveCamera camera;
        camera.location = {coordinate(random), coordinate(random), coordinate(random)};
        // Yaw goes past a full turn of 65536 either way, which tests wrapping. Pitch and roll are
        // divided by 4 and stay within 17500, just over a quarter turn.
        camera.rotation = {turn(random) / 4, turn(random), turn(random) / 4};
        camera.fov = 60.0f + static_cast<float>(i % 4) * 10.0f;
        const Vector p{coordinate(random), coordinate(random), coordinate(random)};
        const CameraPoint c = toCameraSpace(camera, p);
        // Points behind the camera or close to it are skipped: dividing by a small depth would
        // magnify rounding errors beyond the pixel tolerance.
        if (c.depth < 16.0f)
            continue;
        const ImVec2 pixel = projectToScreen(camera, c, origin, size);
        const auto q = clip(cameraAxes(camera, size), p);
        // Maps -1 to 1 onto the pane, so 0 gives 10 + 0.5 * 640 = 330. The y line is flipped
        // because screen rows count downwards.
        const float x = origin.x + (q[0] / q[3] + 1.0f) * 0.5f * size.x;
        const float y = origin.y + (1.0f - q[1] / q[3]) * 0.5f * size.y;
        EXPECT_NEAR(x, pixel.x, 0.05f) << i;
        EXPECT_NEAR(y, pixel.y, 0.05f) << i;
        EXPECT_NEAR(q[3], c.depth, 1e-2f) << i;
    }
}

} // namespace
} // namespace hv::editor
