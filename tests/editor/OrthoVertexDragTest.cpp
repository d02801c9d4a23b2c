// Clicks and vertex drags of the edited brush's components in an orthographic pane, driven with the
// candidates a click finds and the mouse's movement in world units.
#include "SelectionFixture.h"

#include "editor/brushtools/BrushTools.h"

#include "brush/BrushFrame.h"
#include "brush/EditorGrid.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <algorithm>

namespace hv::editor::test {
namespace {

// Plays the part of an orthographic pane while the edited brush's vertices and faces are clicked
// and dragged. A click hands over the components under the mouse, picks one and starts a drag;
// each later frame adds the mouse's movement and rebuilds the brush from its state at the start.
// The frame with the button released ends the drag, leaving one undo step or, without a net move,
// none. The brush, the component selection and the history are shared, so a finished drag must
// leave all three in agreement.
constexpr int32_t topPane = 0;
constexpr int32_t frontPane = 1;

class OrthoVertexDrag : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        // The grid is shared by the whole process and some tests change it; without the copy put
        // back in TearDown, their snapping would leak into later tests.
        savedGrid = *editorGrid();
        // The brush is a cube with corners at ±128. At the origin its local and world coordinates
        // are the same.
        brush = spawnBrush({0, 0, 0});
        editor->document().selection().select(brush);
        ASSERT_TRUE(run("editmode vertex"));
    }
    void TearDown() override {
        *editorGrid() = savedGrid;
        SelectionFixture::TearDown();
    }
    BrushTools& tools() { return editor->brushTools(); }
    EditorHistory& history() { return editor->document().history(); }
    bool run(const std::string& line) { return editor->command(line); }
    std::vector<Poly>& polys() { return brushModelOf(*brush)->polys->polys; }
    const std::string& status() { return editor->document().status(); }
    // Compares in world space through the brush's transform; a squared distance under 1e-4 allows
    // an error of 0.01 units.
    bool hasWorldCorner(const Vector& p) {
        return std::any_of(polys().begin(), polys().end(), [&](const Poly& poly) {
            return std::any_of(poly.vertices.begin(), poly.vertices.end(), [&](const Vector& v) {
                return sizeSquared(brushToWorld(*brush, v) - p) < 1e-4f;
            });
        });
    }
    // Returns the corners of the face with this normal in the brush's own coordinates. If there is
    // none the test is marked failed but goes on with an empty component.
    Component face(const Vector& normal) {
        for (const Poly& p : polys())
            if (sizeSquared(p.normal - normal) < 1e-6f)
                return p.vertices;
        ADD_FAILURE() << "no such face";
        return {};
    }
    // A frame of the top pane's drag: the mouse moved by (du, dv) world units.
    std::optional<Vector> top(float du, float dv, bool held = true) {
        // Axes 0 and 1 are X and Y. The movement is relative to the previous frame, so successive
        // calls add up; held = false is the release that ends the drag.
        return tools().orthoDragFrame(0, 1, du, dv, held);
    }
    // Copies the corners, so a list taken before a drag is not changed by it.
    std::vector<Vector> vertices() {
        std::vector<Vector> all;
        for (const Poly& p : polys())
            all.insert(all.end(), p.vertices.begin(), p.vertices.end());
        return all;
    }

    EditorGrid savedGrid;
    UObject* brush = nullptr;
};

TEST_F(OrthoVertexDrag, ASnappedDragInTheTopPaneKeepsTheDepth) {
    editorGrid()->snap = true;
    editorGrid()->gridSize = {16, 16, 16};
    // The cube's corner (−128, −128, −128) lies at (3, 5, 7) in the world.
    setScriptValueAt(*brush, offsets::Actor::Location, Vector{131, 133, 135});
    // Components hold the brush's local coordinates, while the drag's start is reported in world
    // coordinates.
    const Component corner{{-128, -128, -128}};
    ASSERT_TRUE(tools().orthoComponentClick({corner}, false, topPane));
    EXPECT_EQ(tools().orthoDragPane(), topPane);
    EXPECT_TRUE(tools().orthoDragActive());
    EXPECT_EQ(tools().orthoDragStart(), (Vector{3, 5, 7}));
    EXPECT_EQ(status(), "selected 1 vertex");
    // (23, 35) snaps to (16, 32); Z stays 7.
    const std::optional<Vector> hint = top(20, 30);
    ASSERT_TRUE(hint.has_value());
    // The hint is the snapped movement, not the mouse's (20, 30): 16 − 3 = 13 and 32 − 5 = 27.
    EXPECT_EQ(*hint, (Vector{13, 27, 0}));
    EXPECT_TRUE(hasWorldCorner({16, 32, 7}));
    EXPECT_FALSE(hasWorldCorner({3, 5, 7}));
    // Each frame starts again from the polys of the start.
    top(0, 0);
    EXPECT_TRUE(hasWorldCorner({16, 32, 7}));
    top(0, 0, false);
    EXPECT_FALSE(tools().orthoDragActive());
    // The corner belongs to three faces of the cube, but it is counted once.
    EXPECT_EQ(status(), "moved 1 brush vertices");
    EXPECT_EQ(history().undoCount(), 1u);
    EXPECT_EQ(history().undoLabel(), "Vertex edit");
    // The selection follows the moved corner in local coordinates: −128 + 13 = −115 and −128 + 27
    // = −101. Left at the old position it would no longer match a vertex of the brush.
    EXPECT_EQ(tools().componentSelection().front().front(), (Vector{-115, -101, -128}));
    ASSERT_TRUE(history().undo());
    EXPECT_TRUE(hasWorldCorner({3, 5, 7}));
}

TEST_F(OrthoVertexDrag, ADragBackToItsStartRecordsNothing) {
    const std::vector<Vector> before = vertices();
    ASSERT_TRUE(tools().orthoComponentClick({{{128, 128, 128}}}, false, topPane));
    EXPECT_TRUE(top(40, 0).has_value());
    // The movements add up to 40 − 40 = 0, so the brush is back at its start although the button
    // is still held.
    EXPECT_FALSE(top(-40, 0).has_value()) << "no hint without a move";
    top(0, 0, false);
    EXPECT_FALSE(history().isRecording());
    EXPECT_EQ(history().undoCount(), 0u);
    EXPECT_EQ(vertices(), before);
    // The status is still the click's, as nothing was reported as moved.
    EXPECT_EQ(status(), "selected 1 vertex");
}

TEST_F(OrthoVertexDrag, DraggingACubeFaceMovesItsFourCorners) {
    ASSERT_TRUE(run("editmode face"));
    ASSERT_TRUE(tools().orthoComponentClick({face({0, 0, 1})}, false, frontPane));
    // The front pane shows X across and Z up.
    tools().orthoDragFrame(0, 2, 0, 64, true);
    // Axes 0 and 2 are X and Z. The release adds no movement, so the face stays 64 units up, at
    // 128 + 64 = 192.
    tools().orthoDragFrame(0, 2, 0, 0, false);
    EXPECT_EQ(status(), "moved 4 brush vertices");
    EXPECT_TRUE(hasWorldCorner({128, 128, 192}));
    EXPECT_TRUE(hasWorldCorner({-128, -128, 192}));
    EXPECT_FALSE(hasWorldCorner({128, 128, 128}));
    // The selected face must move along with the brush, or the next drag would start from corners
    // that no longer exist.
    const Component& selected = tools().componentSelection().front();
    EXPECT_TRUE(std::all_of(selected.begin(), selected.end(), [](const Vector& p) { return p.z == 192.0f; }));
}

TEST_F(OrthoVertexDrag, PlainClicksWithoutAMoveStepThroughOverlappingComponents) {
    const Component a{{128, 128, 128}};
    const Component b{{128, 128, -128}};
    const Component c{{128, -128, 128}};
    // With a selected beforehand, the first click steps on to b, the second of the three.
    tools().selectComponent(a, false);
    for (const char* cycled :
         {"cycled to 2 of 3 overlapping", "cycled to 3 of 3 overlapping", "cycled to 1 of 3 overlapping"}) {
        ASSERT_TRUE(tools().orthoComponentClick({a, b, c}, false, topPane));
        // The press only notes that a cycle is due. The step waits for the release, since until
        // then the click may still become a drag.
        EXPECT_TRUE(tools().orthoPickCycle());
        top(0, 0, false);
        EXPECT_EQ(status(), cycled);
        EXPECT_FALSE(tools().orthoPickCycle());
    }
    // The third click wraps round to a, and selecting alone leaves no undo step.
    EXPECT_EQ(tools().componentSelection(), std::vector<Component>{a});
    EXPECT_EQ(history().undoCount(), 0u);
}

TEST_F(OrthoVertexDrag, TheSelectedOneOfOverlappingComponentsIsTheOneDragged) {
    const Component a{{128, 128, 128}};
    const Component b{{128, 128, -128}};
    // b is selected although a comes first among the candidates. The drag must take b: 128 + 32 =
    // 160 at the lower corner, with a left in place.
    tools().selectComponent(b, false);
    ASSERT_TRUE(tools().orthoComponentClick({a, b}, false, topPane));
    top(32, 0);
    top(0, 0, false);
    EXPECT_EQ(status(), "moved 1 brush vertices");
    EXPECT_TRUE(hasWorldCorner({160, 128, -128}));
    EXPECT_TRUE(hasWorldCorner({128, 128, 128}));
    // Ctrl adds the overlapped one, and the drag takes both.
    tools().selectComponent({{-128, -128, -128}}, false);
    ASSERT_TRUE(tools().orthoComponentClick({a, b}, true, topPane));
    // Neither candidate was selected, so Ctrl adds one of them to the corner already held. Both
    // then move by 16 in Y: 128 to 144 and −128 to −112.
    EXPECT_EQ(tools().componentSelection().size(), 2u);
    EXPECT_FALSE(tools().orthoPickCycle());
    top(0, 16);
    top(0, 0, false);
    EXPECT_EQ(status(), "moved 2 brush vertices");
    EXPECT_TRUE(hasWorldCorner({128, 144, 128}));
    EXPECT_TRUE(hasWorldCorner({-128, -112, -128}));
}

TEST_F(OrthoVertexDrag, ClicksThatStartNoDrag) {
    tools().selectComponent({{128, 128, 128}}, false);
    // Nothing under the mouse: Ctrl keeps the selection, a plain click empties it; the pane goes on.
    EXPECT_FALSE(tools().orthoComponentClick({}, true, topPane));
    EXPECT_EQ(tools().componentSelection().size(), 1u);
    EXPECT_FALSE(tools().orthoComponentClick({}, false, topPane));
    EXPECT_TRUE(tools().componentSelection().empty());
    // A pending transaction: the click is ignored.
    history().begin(editor->document().level(), {brush}, "Outer");
    // The open transaction belongs to another edit, so the click must not even change the
    // selection.
    EXPECT_FALSE(tools().orthoComponentClick({{{128, 128, 128}}}, false, topPane));
    EXPECT_TRUE(tools().componentSelection().empty());
    // The outer transaction has to be closed first, or the next click would be ignored for the
    // same reason.
    history().cancel();
    // A frame without an inverse: the click only selects.
    setBrushScale(*brush, {0, 1, 1});
    // A scale of 0 in X flattens the brush, so a world movement cannot be turned back into a local
    // one. The click still counts as handled, but neither a drag nor a transaction is opened.
    EXPECT_TRUE(tools().orthoComponentClick({{{128, 128, 128}}}, false, topPane));
    EXPECT_EQ(tools().componentSelection().size(), 1u);
    EXPECT_FALSE(tools().orthoDragActive());
    EXPECT_FALSE(history().isRecording());
}

TEST_F(OrthoVertexDrag, ADragCutShortByEscapePutsTheBrushBack) {
    const std::vector<Vector> before = vertices();
    ASSERT_TRUE(tools().orthoComponentClick({{{128, 128, 128}}}, false, topPane));
    top(64, 0);
    // Leaving vertex mode does not finish the drag here; the call below finds it stale, restores
    // the corners and drops the recording.
    ASSERT_TRUE(run("editmode object"));
    EXPECT_TRUE(tools().endStaleComponentDrag());
    EXPECT_EQ(tools().orthoDragPane(), -1);
    // The late release finds no drag and must not move or record anything.
    EXPECT_FALSE(top(0, 0, false).has_value());
    EXPECT_EQ(vertices(), before);
    EXPECT_FALSE(history().isRecording());
    EXPECT_EQ(history().undoCount(), 0u);
}

TEST_F(OrthoVertexDrag, TheClipToolsLineSnapsThePanesAxesAndKeepsTheDepth) {
    editorGrid()->snap = true;
    editorGrid()->gridSize = {16, 16, 16};
    setScriptValueAt(*brush, offsets::Actor::Location, Vector{0, 0, 40});
    // The views in this test are copies, so the editor's own panes keep their centre and zoom.
    OrthoView topView = editor->viewports().orthoViews()[0];
    topView.centre = {0, 0};
    topView.zoom = 1.0f;
    // One pixel per unit over a 200 × 200 canvas at (0, 0): (13, 21) is the pixel (113, 121).
    const Vector point = editor->viewports().orthoPanePoint(topView, {113, 121}, {0, 0}, {200, 200});
    // Across and down come from the pixel, 113 − 100 and 121 − 100; the depth of 40 is the brush's
    // Z.
    EXPECT_EQ(point, (Vector{13, 21, 40}));
    // 13 and 21 both round to 16, while 40, no multiple of 16, stays as it is. The last number is
    // the axis the pane looks along, here Z.
    EXPECT_EQ(Viewports::clipMarkerLine(topView, point), "clipmarker 16 16 40 2");
    OrthoView side = editor->viewports().orthoViews()[2];
    // The side pane looks along X, so 3 is kept and Y and Z are snapped.
    EXPECT_EQ(Viewports::clipMarkerLine(side, {3, 13, 21}), "clipmarker 3 16 16 0");
}

} // namespace
} // namespace hv::editor::test
