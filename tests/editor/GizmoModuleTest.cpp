// The gizmo module on its own: handles found under the pointer, drags rebuilt from where they started.
#include "editor/viewports/EditorCameras.h"
#include "editor/viewports/gizmo/Gizmo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

namespace hv::editor::gizmo {
namespace {

const ImVec2 paneOrigin{0, 0};
const ImVec2 paneSize{800, 600};

class GizmoModule : public ::testing::Test {
protected:
    void SetUp() override {
        // Above and beside the origin, looking down at it at an angle.
        camera.location = {-300, -300, 250};
        camera.rotation = {-4500, 8192, 0};
        matrices = cameraAxes(camera, paneSize);
        object[0] = object[5] = object[10] = object[15] = 1.0f;
    }

    // The pane pixel of a world point, through the same matrices the gizmo gets.
    ImVec2 pixel(const Vector& p) const {
        const CameraPoint c = toCameraSpace(camera, p);
        return projectToScreen(camera, c, paneOrigin, paneSize);
    }
    // The pixel `distance` pixels from the centre towards where the world direction points on the screen.
    ImVec2 along(const Vector& direction, float distance) const {
        const ImVec2 a = pixel({0, 0, 0});
        const ImVec2 b = pixel(direction);
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        return {a.x + (b.x - a.x) / length * distance, a.y + (b.y - a.y) / length * distance};
    }

    bool frame(uint32_t operations, Orientation orientation, ImVec2 at, bool pressed, bool down,
               float snap = 0) {
        gizmo.beginFrame(nullptr, paneOrigin, paneSize);
        return gizmo.manipulate(matrices.view, matrices.projection, operations, orientation, object, snap,
                                Pointer{at, pressed, down, true});
    }

    // The middle of the run of pixels over a handle, walking out from the centre along a direction.
    std::optional<float> handleDistance(uint32_t operations, const Vector& direction) {
        std::optional<float> first;
        for (float r = 1.0f; r < 250.0f; r += 0.5f) {
            frame(operations, Orientation::Local, along(direction, r), false, false);
            if (gizmo.isOver() && !first)
                first = r;
            if (!gizmo.isOver() && first)
                return (*first + r) * 0.5f;
        }
        return std::nullopt;
    }

    PerspectiveCamera camera;
    CameraMatrices matrices;
    Matrix object{};
    Gizmo gizmo;
};

TEST_F(GizmoModule, AMoveDragFollowsItsAxisOnlyAndEndsOnRelease) {
    EXPECT_FALSE(frame(Translate, Orientation::World, {5, 5}, false, false));
    EXPECT_FALSE(gizmo.isOver());

    const ImVec2 grab = along({1, 0, 0}, 30.0f);
    EXPECT_FALSE(frame(Translate, Orientation::World, grab, true, true));
    EXPECT_TRUE(gizmo.isUsing());
    EXPECT_TRUE(gizmo.isOver());
    // Held still, nothing changes.
    EXPECT_FALSE(frame(Translate, Orientation::World, grab, false, true));

    const ImVec2 further = along({1, 0, 0}, 70.0f);
    EXPECT_TRUE(frame(Translate, Orientation::World, {further.x, further.y + 6.0f}, false, true));
    EXPECT_GT(object[12], 10.0f);
    EXPECT_EQ(object[13], 0.0f);
    EXPECT_EQ(object[14], 0.0f);
    EXPECT_EQ(object[0], 1.0f);

    const Matrix held = object;
    EXPECT_FALSE(frame(Translate, Orientation::World, further, false, false));
    EXPECT_FALSE(gizmo.isUsing());
    EXPECT_EQ(object, held);
}

TEST_F(GizmoModule, TurnsSnapToTheStepInDegrees) {
    // The Z ring lies in the XY plane: between the X and Y axes it is the only handle.
    const std::optional<float> ring = handleDistance(Rotate, {1, 1, 0});
    ASSERT_TRUE(ring);
    ASSERT_FALSE(frame(Rotate, Orientation::Local, along({1, 1, 0}, *ring), true, true, 5.625f));
    ASSERT_TRUE(gizmo.isUsing());
    for (const Vector& towards : {Vector{1, 0.8f, 0}, Vector{1, 0.3f, 0}, Vector{0.2f, 1, 0}}) {
        frame(Rotate, Orientation::Local, along(towards, *ring), false, true, 5.625f);
        const double degrees = std::atan2(object[1], object[0]) * 180.0 / std::numbers::pi;
        const double steps = degrees / 5.625;
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << degrees;
        EXPECT_NE(std::round(steps), 0.0);
        EXPECT_NEAR(object[10], 1.0f, 1e-6f); // the Z row stays
        EXPECT_NEAR(object[0] * object[0] + object[1] * object[1], 1.0f, 1e-5f);
    }
}

TEST_F(GizmoModule, StretchingAnAxisScalesOnlyItsRow) {
    const std::optional<float> handle = handleDistance(ScaleX, {1, 0, 0});
    ASSERT_TRUE(handle);
    frame(Scale, Orientation::Local, along({1, 0, 0}, *handle), true, true);
    ASSERT_TRUE(gizmo.isUsing());
    EXPECT_TRUE(frame(Scale, Orientation::Local, along({1, 0, 0}, *handle * 1.5f), false, true));
    EXPECT_GT(object[0], 1.2f);
    EXPECT_EQ(object[1], 0.0f);
    EXPECT_EQ(object[5], 1.0f);
    EXPECT_EQ(object[10], 1.0f);
    EXPECT_EQ(object[12], 0.0f);
}

TEST_F(GizmoModule, TheMiddleIsLeftToPicking) {
    frame(Translate | Scale, Orientation::World, along({1, 0, 0}, 11.0f), true, true);
    EXPECT_FALSE(gizmo.isOver());
    EXPECT_FALSE(gizmo.isUsing());
    frame(Translate, Orientation::World, along({1, 0, 0}, 13.0f), true, true);
    EXPECT_TRUE(gizmo.isUsing());
}

TEST_F(GizmoModule, APointerTheGizmoMayNotTakeStartsNothing) {
    gizmo.beginFrame(nullptr, paneOrigin, paneSize);
    gizmo.manipulate(matrices.view, matrices.projection, Translate, Orientation::World, object, 0,
                     Pointer{along({1, 0, 0}, 30.0f), true, true, false});
    EXPECT_FALSE(gizmo.isOver());
    EXPECT_FALSE(gizmo.isUsing());
}

} // namespace
} // namespace hv::editor::gizmo
