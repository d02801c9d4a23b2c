// The component gizmo's drags driven through the matrix the gizmo would leave: the brush recomputed from
// its start polys, the one undo step of a drag, the hints, and drags cut short by other edits.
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
#include <cmath>

namespace hv::editor::test {
namespace {

// Unit normals by which face() picks the top and bottom of the brush.
const Vector up{0, 0, 1};
const Vector down{0, 0, -1};

// Fixture with one selected brush at the origin, whose corners the tests expect at ±128 on each
// axis. A drag runs in a fixed order: placeComponentGizmo() sets the pivot and matrix,
// beginGizmoDrag() opens the drag, applyGizmoDrag() reads the matrix, and endGizmoDrag() or
// cancelComponentDrag() closes it.
class ComponentGizmo : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        // The grid is reached through a pointer and outlives the test, so the snap settings
        // changed here must be put back in TearDown.
        savedGrid = *editorGrid();
        brush = spawnBrush({0, 0, 0});
        editor->document().selection().select(brush);
    }
    void TearDown() override {
        *editorGrid() = savedGrid;
        SelectionFixture::TearDown();
    }
    BrushTools& tools() { return editor->brushTools(); }
    EditorHistory& history() { return editor->document().history(); }
    bool run(const std::string& line) { return editor->command(line); }
    // A live reference into the brush's model: a test that compares before and after has to copy
    // it first.
    std::vector<Poly>& polys() { return brushModelOf(*brush)->polys->polys; }
    // Returns a copy of the vertices of the first poly whose normal is within 0.001 of the given
    // one, the limit being squared. Without a match the test is marked failed and an empty
    // component comes back.
    Component face(const Vector& normal) {
        for (const Poly& p : polys())
            if (sizeSquared(p.normal - normal) < 1e-6f)
                return p.vertices;
        ADD_FAILURE() << "no such face";
        return {};
    }
    // True if a vertex of some poly lies within 0.01 of p; the limit is compared squared, hence
    // 1e-4.
    bool hasCorner(const Vector& p) {
        return std::any_of(polys().begin(), polys().end(), [&](const Poly& poly) {
            return std::any_of(poly.vertices.begin(), poly.vertices.end(),
                               [&](const Vector& v) { return sizeSquared(v - p) < 1e-4f; });
        });
    }
    // A vertex is a component of one point. The true adds it to the selection, so the vertices
    // gather instead of replacing each other.
    void selectVertices(const std::vector<Vector>& vertices) {
        for (const Vector& v : vertices)
            tools().selectComponent({v}, true);
    }
    // The gizmo's matrix with its translation moved by `by` from the pivot, as a drag leaves it.
    void dragBy(const Vector& by) {
        // The offset counts from the pivot, not from the last call: dragBy 40 followed by dragBy 0
        // ends at the start. Elements 12 to 14 hold the translation, and the axes stay as they
        // were.
        BrushTools::GizmoMatrix& m = tools().gizmoMatrix();
        const Vector t = tools().gizmoPivot() + by;
        m[12] = t.x;
        m[13] = t.y;
        m[14] = t.z;
        tools().applyGizmoDrag();
    }
    // One whole drag: placed, started, moved by `by`, released.
    void drag(const Vector& by) {
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(tools().placeComponentGizmo());
        ASSERT_TRUE(tools().beginGizmoDrag());
        dragBy(by);
        tools().endGizmoDrag();
    }

    EditorGrid savedGrid;
    UObject* brush = nullptr;
};

TEST_F(ComponentGizmo, AMoveOfThreeSnappedVerticesIsOneStep) {
    editorGrid()->snap = true;
    editorGrid()->gridSize = {16, 16, 16};
    ASSERT_TRUE(run("editmode vertex"));
    selectVertices({{128, 128, 128}, {128, -128, 128}, {-128, 128, 128}});
    ASSERT_TRUE(tools().placeComponentGizmo());
    // The pivot is the mean of the selected vertices: X is (128 + 128 - 128) / 3, Z is 128 for all
    // three.
    EXPECT_NEAR(tools().gizmoPivot().x, 128.0f / 3.0f, 1e-3f);
    EXPECT_EQ(tools().gizmoPivot().z, 128.0f);
    ASSERT_TRUE(tools().beginGizmoDrag());
    EXPECT_TRUE(tools().gizmoDragging());
    // The first vertex would land on (138, 131, 123): snapped to (144, 128, 128), the others follow it.
    dragBy({10, 3, -5});
    // Snapping reaches the brush, which moves by 16 in X, but not the matrix, which keeps the raw
    // 10.
    EXPECT_EQ(tools().gizmoMatrix()[12], tools().gizmoPivot().x + 10.0f)
        << "the stored matrix stays unsnapped";
    // The snapped offset (16, 0, 0) is applied to all three vertices, so the last goes from -128
    // to -112 and their distances hold.
    EXPECT_TRUE(hasCorner({144, 128, 128}));
    EXPECT_TRUE(hasCorner({144, -128, 128}));
    EXPECT_TRUE(hasCorner({-112, 128, 128}));
    EXPECT_FALSE(hasCorner({128, 128, 128}));
    // The selection stays at the start until the release.
    EXPECT_EQ(tools().componentSelection().front().front(), (Vector{128, 128, 128}));
    // The release commits the one undo step and moves the selection to the new vertices.
    tools().endGizmoDrag();
    EXPECT_FALSE(tools().gizmoDragging());
    EXPECT_EQ(editor->document().status(), "edited 3 brush vertices");
    EXPECT_EQ(history().undoCount(), 1u);
    EXPECT_EQ(history().undoLabel(), "Move vertexs");
    EXPECT_EQ(tools().componentSelection().front().front(), (Vector{144, 128, 128}));
    ASSERT_TRUE(history().undo());
    EXPECT_TRUE(hasCorner({128, 128, 128}));
    EXPECT_TRUE(hasCorner({-128, 128, 128}));
    EXPECT_FALSE(hasCorner({144, 128, 128}));
}

// A drag is judged by where it ends, not by what happened on the way: with no real change at the
// release there is no undo step, no status text and no altered vertex. An extrusion of 0.004 still
// counts as none.
TEST_F(ComponentGizmo, DragsThatEndWhereTheyBeganLeaveNothing) {
    const struct {
        const char* what;
        const char* mode;
        const char* gizmo;
        Vector last;
    } cases[] = {
        {"a move back at the start", "editmode vertex", "gizmo move", {0, 0, 0}},
        {"an extrusion of 0.004", "editmode face", "gizmo extrude", {0, 0, 0.004f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run(c.mode));
        ASSERT_TRUE(run(c.gizmo));
        // The cases share one brush and editor, so each starts from an empty selection.
        tools().clearComponentSelection();
        tools().selectComponent(face(up), false);
        const std::vector<Poly> before = polys();
        // A marker text: it survives only if the drag writes no status of its own.
        editor->document().setStatus("before");
        ASSERT_TRUE(tools().placeComponentGizmo());
        ASSERT_TRUE(tools().beginGizmoDrag());
        // The brush is really changed first, so the checks below show that it is put back.
        dragBy({0, 0, 40});
        dragBy(c.last);
        tools().endGizmoDrag();
        EXPECT_FALSE(history().isRecording());
        EXPECT_EQ(history().undoCount(), 0u);
        EXPECT_EQ(editor->document().status(), "before");
        // An extrusion can add polys, so the count must match before the two lists are compared by
        // index.
        ASSERT_EQ(polys().size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(polys()[i].vertices, before[i].vertices);
    }
}

TEST_F(ComponentGizmo, ExtrudingAFaceBy32KeepsItSelected) {
    ASSERT_TRUE(run("editmode face"));
    ASSERT_TRUE(run("gizmo extrude"));
    tools().selectComponent(face(up), false);
    ASSERT_TRUE(tools().placeComponentGizmo());
    EXPECT_EQ(tools().extrudeDirection(), up);
    drag({0, 0, 32});
    EXPECT_EQ(editor->document().status(), "extruded 1 face");
    EXPECT_EQ(history().undoLabel(), "Extrude faces");
    // The selection now holds the moved face: the top went from Z = 128 to 128 + 32 = 160, a value
    // a float holds exactly.
    const Component& moved = tools().componentSelection().front();
    EXPECT_TRUE(std::all_of(moved.begin(), moved.end(), [](const Vector& p) { return p.z == 160.0f; }));
    EXPECT_TRUE(hasCorner({128, 128, 160}));
    EXPECT_FALSE(hasCorner({128, 128, 128})) << "the side quads merge into the side faces";
}

// It is the face's final plane that must lie on the grid: 149 is 5 away from 144 and 11 from 160,
// so a pull of 21 extrudes by 16.
TEST_F(ComponentGizmo, AnExtrusionWithSnappingEndsOnTheGrid) {
    editorGrid()->snap = true;
    editorGrid()->gridSize = {16, 16, 16};
    ASSERT_TRUE(run("editmode face"));
    ASSERT_TRUE(run("gizmo extrude"));
    tools().selectComponent(face(up), false);
    // 128 + 21 = 149 lies nearest the grid plane 144.
    drag({0, 0, 21});
    EXPECT_TRUE(hasCorner({128, 128, 144}));
    EXPECT_FALSE(hasCorner({128, 128, 149}));
}

// placeComponentGizmo() returns false when there is nothing to drag or no way to drag it. Two
// opposite normals sum to zero and give no extrude direction; a scale of 0 in X flattens the
// brush's frame, which then cannot be inverted.
TEST_F(ComponentGizmo, TheGizmoIsHiddenWithoutSomethingToDrag) {
    const struct {
        const char* what;
        const char* gizmo;
        std::vector<Vector> faces;
        float scaleX;
    } cases[] = {
        {"the top and bottom faces cancel out", "gizmo extrude", {up, down}, 1.0f},
        {"gizmo off", "gizmo off", {up}, 1.0f},
        {"nothing selected", "gizmo move", {}, 1.0f},
        {"a frame without an inverse", "gizmo move", {up}, 0.0f},
    };
    ASSERT_TRUE(run("editmode face"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(run(c.gizmo));
        tools().clearComponentSelection();
        for (const Vector& n : c.faces)
            tools().selectComponent(face(n), true);
        // Set in each case, so the zero scale has to stay in the last one: the beginGizmoDrag()
        // after the loop relies on the frame it leaves.
        setBrushScale(*brush, {c.scaleX, 1, 1});
        EXPECT_FALSE(tools().placeComponentGizmo());
    }
    // Nor does a drag start on that frame.
    EXPECT_FALSE(tools().beginGizmoDrag());
    EXPECT_FALSE(history().isRecording());
}

// A drag needs a transaction of its own, so beginGizmoDrag() refuses while another is open. The
// move and release that follow must then do nothing.
TEST_F(ComponentGizmo, NoDragStartsWhileATransactionIsPending) {
    ASSERT_TRUE(run("editmode vertex"));
    selectVertices({{128, 128, 128}});
    ASSERT_TRUE(tools().placeComponentGizmo());
    history().begin(editor->document().level(), {brush}, "Outer");
    EXPECT_FALSE(tools().beginGizmoDrag());
    EXPECT_FALSE(tools().gizmoDragging());
    dragBy({64, 0, 0});
    tools().endGizmoDrag();
    EXPECT_TRUE(hasCorner({128, 128, 128}));
    // Had the release committed the outer transaction, this cancel would come too late and the
    // undo count would be 1.
    history().cancel();
    EXPECT_EQ(history().undoCount(), 0u);
}

TEST_F(ComponentGizmo, HintsShowWhatTheDragDoes) {
    ASSERT_TRUE(run("editmode vertex"));
    selectVertices({{128, 128, 128}, {-128, -128, 128}});
    const struct {
        const char* gizmo;
        // The whole matrix of the drag; its translation is filled in from the pivot below, so that
        // only the rotation or the scale differs from the start.
        BrushTools::GizmoMatrix axes;
        const char* hint;
    } cases[] = {
        // 30 degrees about Z.
        {"gizmo rotate",
         {0.8660254f, 0.5f, 0, 0, -0.5f, 0.8660254f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         "\xEE\xBC\xA0  30\xC2\xB0"},
        {"gizmo scale", {1.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "\xEE\xA8\xA7  1.5 x 1 x 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gizmo);
        ASSERT_TRUE(run(c.gizmo));
        ASSERT_TRUE(tools().placeComponentGizmo());
        ASSERT_TRUE(tools().beginGizmoDrag());
        BrushTools::GizmoMatrix m = c.axes;
        m[12] = tools().gizmoPivot().x;
        m[13] = tools().gizmoPivot().y;
        m[14] = tools().gizmoPivot().z;
        tools().gizmoMatrix() = m;
        tools().applyGizmoDrag();
        EXPECT_EQ(tools().gizmoHint(), c.hint);
        // The drag must be closed before the next case, since none starts while a transaction is
        // pending.
        tools().cancelComponentDrag();
    }
    ASSERT_TRUE(run("gizmo move"));
    ASSERT_TRUE(tools().placeComponentGizmo());
    ASSERT_TRUE(tools().beginGizmoDrag());
    dragBy({3, 4, 0});
    // The hint gives the offset on each axis and then its length: the root of 9 + 16 is 5.
    EXPECT_EQ(tools().gizmoHint(), "\xEF\x88\xAF  3, 4, 0   \xEF\x8A\x91 5");
    tools().cancelComponentDrag();
}

// A drag belongs to the mode, selection and brush it began with. Once one of them changes,
// endStaleComponentDrag() restores the dragged brush, drops the transaction and returns true.
TEST_F(ComponentGizmo, ADragWhoseSelectionOrBrushChangesPutsItsBrushBack) {
    UObject* other = spawnBrush({1000, 0, 0});
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"Escape to Object mode", [&] { run("editmode object"); }},
        {"another edit mode", [&] { run("editmode edge"); }},
        {"the selection emptied", [&] { tools().clearComponentSelection(); }},
        {"another brush selected", [&] { editor->document().selection().select(other); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor->document().selection().select(brush);
        ASSERT_TRUE(run("editmode vertex"));
        tools().clearComponentSelection();
        selectVertices({{128, 128, 128}});
        const std::vector<Poly> before = polys();
        // The last case makes this brush the selected one in mid-drag; the copy shows that the
        // restored polys do not end up in it.
        const std::vector<Poly> otherBefore = brushModelOf(*other)->polys->polys;
        ASSERT_TRUE(tools().placeComponentGizmo());
        ASSERT_TRUE(tools().beginGizmoDrag());
        dragBy({64, 0, 0});
        c.change();
        EXPECT_TRUE(tools().endStaleComponentDrag());
        EXPECT_FALSE(tools().gizmoDragging());
        EXPECT_FALSE(history().isRecording());
        // A release that comes later has no drag left to end.
        tools().endGizmoDrag();
        EXPECT_EQ(history().undoCount(), 0u);
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(polys()[i].vertices, before[i].vertices);
        for (size_t i = 0; i < otherBefore.size(); ++i)
            EXPECT_EQ(brushModelOf(*other)->polys->polys[i].vertices, otherBefore[i].vertices);
    }
    // A drag that still matches goes on.
    editor->document().selection().select(brush);
    ASSERT_TRUE(run("editmode vertex"));
    selectVertices({{128, 128, 128}});
    ASSERT_TRUE(tools().placeComponentGizmo());
    ASSERT_TRUE(tools().beginGizmoDrag());
    // With nothing changed the call returns false and leaves the drag open, so the test cancels it
    // itself.
    EXPECT_FALSE(tools().endStaleComponentDrag());
    tools().cancelComponentDrag();
}

// Here the level is replaced in mid-drag, so there is no brush to put back: the stale drag is only
// dropped. After "new" the test no longer uses brush or the helpers that read it, as it belonged
// to the old level.
TEST_F(ComponentGizmo, ADragOutlivedByItsLevelEndsWithoutTouchingTheNewOne) {
    ASSERT_TRUE(run("editmode vertex"));
    selectVertices({{128, 128, 128}});
    ASSERT_TRUE(tools().placeComponentGizmo());
    ASSERT_TRUE(tools().beginGizmoDrag());
    dragBy({64, 0, 0});
    ASSERT_TRUE(run("new"));
    UObject* builder = editor->document().builderBrush();
    ASSERT_NE(builder, nullptr);
    // Copied after "new" and before the stale drag ends, so a write to the new level's builder
    // brush by either call below would show.
    const std::vector<Poly> before = brushModelOf(*builder)->polys->polys;
    EXPECT_TRUE(tools().endStaleComponentDrag());
    EXPECT_FALSE(tools().gizmoDragging());
    EXPECT_FALSE(history().isRecording());
    tools().endGizmoDrag();
    const std::vector<Poly>& after = brushModelOf(*builder)->polys->polys;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].vertices, before[i].vertices);
}

} // namespace
} // namespace hv::editor::test
