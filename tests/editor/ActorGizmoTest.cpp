// The actor gizmo's drags driven directly: the matrix it would return applied to the selection, and the
// undo step each drag leaves.
#include "SelectionFixture.h"

#include "brush/BrushFrame.h"
#include "brush/EditorGrid.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "vm/offsets/Offsets.h"

namespace hv::editor::test {
namespace {

// Plays the part of the gizmo widget: each applyGizmoMatrix call stands for one frame, with the
// matrix the widget would return and the scale it was built with. The light is selected first and
// gives each drag its pivot.
class ActorGizmo : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        // The grid is shared by the whole process, so it is copied here and put back in TearDown,
        // even after a failed test.
        savedGrid = *editorGrid();
        light = spawn("Light", {0, 0, 0});
        // Starting from 1, the draw scale reads directly as the product of the ratios applied.
        setScriptValueAt(*light, offsets::Actor::DrawScale, 1.0f);
        editor->document().selection().select(light);
    }
    void TearDown() override {
        *editorGrid() = savedGrid;
        SelectionFixture::TearDown();
    }

    // Rows X, Y, Z and the origin.
    static gizmo::Matrix matrix(const Vector& x, const Vector& y, const Vector& z, const Vector& origin) {
        // The fourth number of each row is 0 for an axis and 1 for the origin, so the position
        // takes up the last row.
        return {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, origin.x, origin.y, origin.z, 1};
    }
    static gizmo::Matrix at(const Vector& origin) { return matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, origin); }
    float drawScale(const UObject* actor) const {
        return scriptValueAt<float>(*actor, offsets::Actor::DrawScale);
    }

    Viewports& viewports() { return editor->viewports(); }
    EditorHistory& history() { return editor->document().history(); }

    EditorGrid savedGrid;
    UObject* light = nullptr;
};

TEST_F(ActorGizmo, MovesSnapToTheGridAndOneDragIsOneStep) {
    editorGrid()->snap = true;
    editorGrid()->gridSize = {16, 16, 16};
    // Off the grid on purpose: it shows that only the light's position is snapped and the others
    // follow by the same offset.
    UObject* other = spawn("PathNode", {5, 5, 5});
    editor->document().selection().add(other);
    viewports().beginGizmoDrag();
    EXPECT_TRUE(viewports().gizmoDragging());
    viewports().applyGizmoMatrix(at({20, -9, 7}), {1, 1, 1});
    EXPECT_EQ(locationOf(light), (Vector{16, -16, 0}));
    // The matrix gives a place, not a further step: x 37 snaps to 32, whatever the frame before
    // did.
    viewports().applyGizmoMatrix(at({37, -9, 30}), {1, 1, 1});
    EXPECT_EQ(locationOf(light), (Vector{32, -16, 32}));
    // The light has moved by (32, -16, 32) in all, and 5 plus that is (37, -11, 37), off the grid
    // as before.
    EXPECT_EQ(locationOf(other), (Vector{37, -11, 37}));
    // The last number is the distance from the start: the root of 1024 + 256 + 1024 is 48.
    EXPECT_EQ(viewports().gizmoReadout(), "32, -16, 32   \xEF\x8A\x91 48");
    viewports().endGizmoDrag();
    EXPECT_FALSE(viewports().gizmoDragging());
    EXPECT_EQ(history().undoCount(), 1u);
    EXPECT_EQ(history().undoLabel(), "Move " + light->name.str());
    ASSERT_TRUE(history().undo());
    EXPECT_EQ(locationOf(light), (Vector{0, 0, 0}));
}

TEST_F(ActorGizmo, ADragBackToTheStartLeavesNoStep) {
    editorGrid()->snap = true;
    editorGrid()->gridSize = {16, 16, 16};
    viewports().beginGizmoDrag();
    viewports().applyGizmoMatrix(at({40, 0, 0}), {1, 1, 1});
    // All three numbers are less than half a step from zero, so the light snaps back to where it
    // began after having been at x 48.
    viewports().applyGizmoMatrix(at({3, -2, 7}), {1, 1, 1});
    viewports().endGizmoDrag();
    EXPECT_FALSE(history().isRecording());
    EXPECT_EQ(history().undoCount(), 0u);
}

// A drag begun while a transaction is recording joins it, and its end commits that transaction
// under the outer label.
TEST_F(ActorGizmo, ADragInsideAnOpenTransactionOpensNone) {
    history().begin(editor->document().level(), {light}, "Outer");
    viewports().beginGizmoDrag();
    viewports().applyGizmoMatrix(at({10, 0, 0}), {1, 1, 1});
    viewports().endGizmoDrag();
    EXPECT_EQ(history().undoCount(), 1u);
    EXPECT_EQ(history().undoLabel(), "Outer");
    // Without a transaction recording, the end of a drag commits nothing.
    viewports().beginGizmoDrag();
    // Takes away the transaction that this second drag opened for itself.
    history().cancel();
    viewports().applyGizmoMatrix(at({20, 0, 0}), {1, 1, 1});
    viewports().endGizmoDrag();
    EXPECT_EQ(history().undoCount(), 1u);
}

// The ratio on each axis is the length of the matrix row over the scale passed in. A brush takes
// all three ratios; an actor with a single draw scale takes the one farthest from 1.
TEST_F(ActorGizmo, ScalingStretchesBrushesPerAxisAndOthersByTheFarthestRatio) {
    ASSERT_TRUE(editor->command("gizmo scale"));
    UObject* brush = spawnBrush({0, 0, 0});
    editor->document().selection().select(brush);
    editor->document().selection().add(light);
    // Fills the cache, so that the check below can show that scaling drops the outline of the old
    // shape.
    viewports().cachedBrushEdges(brush);
    viewports().beginGizmoDrag();
    viewports().applyGizmoMatrix(matrix({2, 0, 0}, {0, 1, 0}, {0, 0, 0.5f}, {0, 0, 0}), {1, 1, 1});
    EXPECT_EQ(brushScale(*brush), (Vector{2, 1, 0.5f}));
    // The ratios are 2, 1 and 0.5, at distances 1, 0 and 0.5 from 1, so 2 is applied.
    EXPECT_FLOAT_EQ(drawScale(light), 2.0f);
    EXPECT_FALSE(viewports().brushEdgeCache().contains(brush));
    // The next frame's matrix is built with the new scale: the ratios compound.
    viewports().applyGizmoMatrix(matrix({2, 0, 0}, {0, 1.2f, 0}, {0, 0, 1.5f}, {0, 0, 0}), {2, 1, 0.5f});
    EXPECT_FLOAT_EQ(brushScale(*brush).x, 2.0f);
    EXPECT_FLOAT_EQ(brushScale(*brush).y, 1.2f);
    EXPECT_FLOAT_EQ(brushScale(*brush).z, 1.5f);
    // The ratios are now 2/2, 1.2/1 and 1.5/0.5; the last, 3, is farthest from 1 and takes the
    // light from 2 to 6.
    EXPECT_FLOAT_EQ(drawScale(light), 6.0f);
    // On equal distances from 1 the earlier axis wins.
    viewports().applyGizmoMatrix(matrix({3, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}), {2, 1, 2});
    // Ratios 1.5, 1 and 0.5 put X and Z equally far from 1; X comes first, and 6 * 1.5 is 9.
    // Taking Z would give 3.
    EXPECT_FLOAT_EQ(drawScale(light), 9.0f);
    // The brush's Z scale is 1.5 * 0.5 = 0.75, shown with one decimal.
    EXPECT_EQ(viewports().gizmoReadout(), "3 x 1.2 x 0.8");
    viewports().endGizmoDrag();
    EXPECT_EQ(history().undoLabel(), "Scale " + brush->name.str());
}

TEST_F(ActorGizmo, AQuarterTurnAboutZ) {
    ASSERT_TRUE(editor->command("gizmo rotate"));
    UObject* other = spawn("PathNode", {64, 0, 0});
    setScriptValueAt(*other, offsets::Actor::Rotation, Rotator{0, 1000, 0});
    editor->document().selection().add(other);
    viewports().beginGizmoDrag();
    // The X row points along +Y, which is a yaw of 90 degrees, or 16384 units. It is added to the
    // yaw the actor already has.
    viewports().applyGizmoMatrix(matrix({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, 0}), {1, 1, 1});
    EXPECT_EQ(viewports().gizmoReadout(), "pitch 0\xC2\xB0  yaw 90\xC2\xB0  roll 0\xC2\xB0");
    const Rotator turned = scriptValueAt<Rotator>(*other, offsets::Actor::Rotation);
    EXPECT_EQ(turned.yaw, 1000 + 16384);
    // Turning does not move anything.
    EXPECT_EQ(locationOf(other), (Vector{64, 0, 0}));
    viewports().endGizmoDrag();
    EXPECT_EQ(history().undoLabel(), "Rotate " + light->name.str());
}

} // namespace
} // namespace hv::editor::test
