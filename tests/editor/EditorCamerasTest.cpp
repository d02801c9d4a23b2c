/*
 * Checks the maths behind the editor's viewports: projection, picking, near plane clipping, camera
 * flight and the flat views' pan and zoom. toCameraSpace turns a world point into right, up and
 * depth, and projectToScreen turns those into pixels; pickRay goes from a pixel back to a world
 * direction, so the two are tested against each other. The last suite checks that typed grid steps
 * are raised to at least one before they are stored.
 */
#include "editor/viewports/EditorCameras.h"
#include "editor/ui/GridWindowInput.h"

#include "brush/EditorGrid.h"

#include "core/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace hv::editor {
namespace {

// The pane starts away from zero and is wider than high, so a dropped offset or a mix-up of the
// sides changes the results. Its centre is (10 + 400, 20 + 300) = (410, 320).
const ImVec2 origin{10.0f, 20.0f};
const ImVec2 size{800.0f, 600.0f};

ImVec2 project(const PerspectiveCamera& camera, const Vector& p) {
    return projectToScreen(camera, toCameraSpace(camera, p), origin, size);
}

TEST(PerspectiveProjection, CentreEdgeAndNearPlane) {
    const PerspectiveCamera camera;
    const ImVec2 ahead = project(camera, {100, 0, 0});
    EXPECT_FLOAT_EQ(ahead.x, 410.0f);
    EXPECT_FLOAT_EQ(ahead.y, 320.0f);
    // fov 90: 45° to the right is the pane's right edge.
    const ImVec2 edge = project(camera, {100, 100, 0});
    EXPECT_NEAR(edge.x, 810.0f, 1e-3f);
    EXPECT_FLOAT_EQ(edge.y, 320.0f);
    // Up is up on screen, and the focal length comes from the width for both axes.
    EXPECT_NEAR(project(camera, {100, 0, 100}).y, 320.0f - 400.0f, 1e-3f);
    // A point exactly at depth 1 is already not in front of the plane, and the sideways 50 in the
    // last point must not add to its depth.
    EXPECT_GT(toCameraSpace(camera, {1.5f, 0, 0}).depth, nearPlaneDepth);
    EXPECT_LE(toCameraSpace(camera, {0.5f, 0, 0}).depth, nearPlaneDepth);
    EXPECT_LE(toCameraSpace(camera, {1.0f, 50, 0}).depth, nearPlaneDepth);
}

TEST(PerspectiveProjection, PickRayGoesThroughProjectedPoints) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> coordinate(-2000.0f, 2000.0f);
    std::uniform_int_distribution<int32_t> angle(-40000, 40000);
    std::uniform_real_distribution<float> fov(30.0f, 120.0f);
    int checked = 0;
    for (int i = 0; i < 500; ++i) {
        PerspectiveCamera camera;
        camera.location = {coordinate(random), coordinate(random), coordinate(random)};
        // Dividing by 3 keeps the pitch within ±13333, short of the quarter turn of 16384.
        camera.rotation = {angle(random) / 3, angle(random), angle(random)};
        camera.fov = fov(random);
        const Vector p{coordinate(random), coordinate(random), coordinate(random)};
        const CameraPoint c = toCameraSpace(camera, p);
        // Points behind the camera or very near it are skipped, since dividing by a small depth
        // magnifies rounding errors.
        if (c.depth <= 10.0f)
            continue;
        const Vector ray = pickRay(camera, projectToScreen(camera, c, origin, size), origin, size);
        // The angle between the ray and the direction to the point, from their cross product in double.
        const double d[3] = {double{p.x} - camera.location.x, double{p.y} - camera.location.y,
                             double{p.z} - camera.location.z};
        const double cross[3] = {ray.y * d[2] - ray.z * d[1], ray.z * d[0] - ray.x * d[2],
                                 ray.x * d[1] - ray.y * d[0]};
        const double dot = ray.x * d[0] + ray.y * d[1] + ray.z * d[2];
        EXPECT_GT(dot, 0.0);
        // atan2 stays accurate for tiny angles, where an arc cosine of the dot product would lose
        // them to rounding. The limit is in radians.
        EXPECT_LT(std::atan2(std::hypot(cross[0], cross[1], cross[2]), dot), 1e-4) << i;
        EXPECT_NEAR(vectorSize(ray), 1.0f, 1e-5f);
        ++checked;
    }
    // Keeps the test from passing because nearly all points were skipped.
    EXPECT_GT(checked, 100);
}

TEST(NearPlaneClip, SegmentsCutAtDepthOne) {
    struct Case {
        CameraPoint a, b;
        bool drawn;
        CameraPoint outA, outB;
    };
    const Case cases[] = {
        {{0, 0, 0.5f}, {4, 2, 0.9f}, false, {}, {}},
        {{1, 1, 5}, {2, 2, 10}, true, {1, 1, 5}, {2, 2, 10}},
        // s = (1 − (−1)) / (3 − (−1)) = 0.5: halfway between the ends.
        {{0, 10, -1}, {8, 2, 3}, true, {4, 6, 1}, {8, 2, 3}},
        {{8, 2, 3}, {0, 10, -1}, true, {8, 2, 3}, {4, 6, 1}},
    };
    for (const Case& c : cases) {
        // clipToNearPlane moves the ends in place, so it works on copies. The ends are compared
        // only when it returns true.
        CameraPoint a = c.a;
        CameraPoint b = c.b;
        ASSERT_EQ(clipToNearPlane(a, b), c.drawn);
        if (!c.drawn)
            continue;
        for (const auto& [got, want] : {std::pair{a, c.outA}, std::pair{b, c.outB}}) {
            EXPECT_FLOAT_EQ(got.right, want.right);
            EXPECT_FLOAT_EQ(got.up, want.up);
            EXPECT_FLOAT_EQ(got.depth, want.depth);
        }
    }
}

TEST(CameraFlight, WheelTurnAndKeys) {
    PerspectiveCamera camera;
    for (int i = 0; i < 30; ++i)
        wheelCameraSpeed(camera, 1.0f);
    EXPECT_EQ(camera.speed, 8192.0f);
    camera.speed = 40.0f;
    wheelCameraSpeed(camera, -2.0f);
    EXPECT_EQ(camera.speed, 32.0f);
    wheelCameraSpeed(camera, 0.0f);
    EXPECT_EQ(camera.speed, 32.0f);
    EXPECT_EQ(camera.location.x, 0.0f);

    // A negative y raises the pitch: −1000 × −40 = 40000, which is held at 16000.
    turnCamera(camera, 2.6f, -1000.0f);
    EXPECT_EQ(camera.rotation.yaw, 104); // trunc(2.6 × 40)
    EXPECT_EQ(camera.rotation.pitch, 16000);
    turnCamera(camera, 2000.0f, 5000.0f);
    EXPECT_EQ(camera.rotation.yaw, 80104); // not wrapped
    EXPECT_EQ(camera.rotation.pitch, -16000);

    PerspectiveCamera flier;
    flier.speed = 100.0f;
    flier.rotation = {0, 16384, 0}; // facing +Y, right is −X
    // Each held direction moves the camera by 100 × 0.5 = 50 units on its own; the diagonal is not
    // scaled down.
    flyCamera(flier, {.forward = true, .right = true, .up = true}, 0.5f);
    EXPECT_NEAR(flier.location.x, -50.0f, 1e-3f);
    EXPECT_NEAR(flier.location.y, 50.0f, 1e-3f);
    EXPECT_NEAR(flier.location.z, 50.0f, 1e-3f);
    flyCamera(flier, {.forward = true, .back = true}, 1.0f);
    EXPECT_NEAR(flier.location.y, 50.0f, 1e-3f);
}

TEST(OrthoViews, DefaultsProjectionZoomAndPan) {
    std::array<OrthoView, 3> views = defaultOrthoViews();
    EXPECT_EQ(views[0].name, "Top");
    EXPECT_EQ(views[2].horizontalAxis, 1);
    EXPECT_EQ(views[1].verticalSign, -1.0f);
    // At zoom 0.5 a unit covers half a pixel: X lands (120 − 100) × 0.5 = 10 right of the centre
    // and Z (70 − 50) × 0.5 = 10 above it. The Y of 999 has no effect.
    views[1].centre = {100.0f, 50.0f};
    views[1].zoom = 0.5f;
    // Front: X across, +Z up on screen.
    const ImVec2 p = orthoToScreen(views[1], {120.0f, 999.0f, 70.0f}, origin, size);
    EXPECT_FLOAT_EQ(p.x, 10.0f + 400.0f + 10.0f);
    EXPECT_FLOAT_EQ(p.y, 20.0f + 300.0f - 10.0f);
    // Dragging by a pixel distance moves the centre so the world follows the mouse.
    panOrthoView(views[1], 20.0f, 10.0f);
    // At zoom 0.5 the drag is 40 by 20 units, so the centre goes to 100 − 40 = 60 and, with the
    // vertical sign of −1, to 50 + 20 = 70.
    EXPECT_FLOAT_EQ(views[1].centre[0], 60.0f);
    EXPECT_FLOAT_EQ(views[1].centre[1], 70.0f);
    const ImVec2 moved = orthoToScreen(views[1], {120.0f, 0.0f, 70.0f}, origin, size);
    EXPECT_FLOAT_EQ(moved.x, p.x + 20.0f);
    EXPECT_FLOAT_EQ(moved.y, p.y + 10.0f);
    // More notches than needed in both directions, so the zoom must stop exactly at its limits.
    for (int i = 0; i < 40; ++i)
        wheelOrthoZoom(views[0], 1.0f);
    EXPECT_EQ(views[0].zoom, 8.0f);
    for (int i = 0; i < 60; ++i)
        wheelOrthoZoom(views[0], -1.0f);
    EXPECT_EQ(views[0].zoom, 0.002f);
}

} // namespace
} // namespace hv::editor

namespace hv::editor {
namespace {

TEST(GridWindowInput, StoresAtLeastOneOnEveryAxis) {
    // NaN compares false with everything, so the lower limit has to be written in a way that
    // catches it too.
    const struct {
        float size;
        float stored;
    } sizes[] = {{0.0f, 1.0f}, {-16.0f, 1.0f}, {0.5f, 1.0f}, {NAN, 1.0f}, {1.0f, 1.0f}, {32.0f, 32.0f}};
    for (const auto& c : sizes) {
        EditorGrid grid;
        storeGridSizeInput(grid, c.size);
        EXPECT_EQ(grid.gridSize.x, c.stored);
        EXPECT_EQ(grid.gridSize.y, c.stored);
        EXPECT_EQ(grid.gridSize.z, c.stored);
    }
    const struct {
        int32_t step;
        int32_t stored;
    } steps[] = {{-5, 1}, {0, 1}, {1, 1}, {2048, 2048}};
    for (const auto& c : steps) {
        EditorGrid grid;
        storeRotationGridInput(grid, c.step);
        EXPECT_EQ(grid.rotationGrid.pitch, c.stored);
        EXPECT_EQ(grid.rotationGrid.yaw, c.stored);
        EXPECT_EQ(grid.rotationGrid.roll, c.stored);
    }
}

} // namespace
} // namespace hv::editor
