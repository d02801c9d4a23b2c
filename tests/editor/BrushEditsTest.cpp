// The edited brush's undoable edits and the clip commands, on a new map's brushes.
#include "SelectionFixture.h"

#include "brush/BrushQueries.h"
#include "core/ScriptValues.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <algorithm>

namespace hv::editor::test {
namespace {

// The enclosed volume by the divergence theorem, in double.
double volume(const std::vector<Poly>& polys) {
    double v = 0;
    // A fan from vertex 0 cuts a polygon into the triangles (0, i, i+1), so four corners give
    // (0,1,2) and (0,2,3). A polygon with fewer than three corners adds nothing.
    for (const Poly& p : polys)
        for (size_t i = 1; i + 1 < p.vertices.size(); ++i) {
            const Vector &a = p.vertices[0], &b = p.vertices[i], &c = p.vertices[i + 1];
            // This is a · (b × c), six times the signed volume between the origin and the
            // triangle. The sign follows the winding, so the sum is positive for a closed brush
            // whose faces wind outwards. The casts keep the products in double, so the box volumes
            // below come out exact.
            v += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) -
                 double(a.y) * (double(b.x) * c.z - double(b.z) * c.x) +
                 double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
        }
    return v / 6;
}

// The helpers ask the editor afresh on each call, so a test sees the state after an undo or a
// change of the actor list.
class BrushEdits : public SelectionFixture {
protected:
    BrushTools& tools() { return editor->brushTools(); }
    EditorHistory& history() { return editor->document().history(); }
    // This is the live vector, so a test that compares before and after has to copy it first.
    static std::vector<Poly>& polysOf(UObject* actor) { return brushModelOf(*actor)->polys->polys; }
    UObject* builder() { return editor->document().builderBrush(); }
    bool run(const std::string& line) { return editor->command(line); }
    const std::string& status() { return editor->document().status(); }
};

TEST_F(BrushEdits, ALightOrABrushWithoutModelSelectedEditsTheBuilderBrush) {
    UObject* light = spawn("Light", {0, 0, 0});
    UObject* bare = spawn("Brush", {0, 0, 0});
    ASSERT_NE(builder(), nullptr);
    for (UObject* selected : {light, bare}) {
        editor->document().selection().select(selected);
        UObject* edited = nullptr;
        // The callback changes nothing in the brush and the step is still recorded: an entry
        // follows from the edit having run, not from a difference.
        ASSERT_TRUE(tools().editBrushActor("Brush nudge", [&](UObject* actor) { edited = actor; }));
        EXPECT_EQ(edited, builder());
        EXPECT_EQ(status(), "Brush nudge");
        EXPECT_EQ(history().undoLabel(), "Brush nudge");
    }
    // One entry per pass of the loop, so spawning and selecting the two actors added none.
    EXPECT_EQ(history().undoCount(), 2u);
}

TEST_F(BrushEdits, WithoutAnyBrushNothingIsEditedOrRecorded) {
    std::erase(editor->document().level()->actors, builder());
    // The level's list was changed directly, so the document has to reread it before it is asked
    // for its builder brush.
    editor->document().refreshActorList();
    ASSERT_EQ(builder(), nullptr);
    bool ran = false;
    EXPECT_FALSE(tools().editBrushActor("Brush nudge", [&](UObject*) { ran = true; }));
    EXPECT_EQ(status(), "no brush to edit");
    // The assignment is also the returned value: had the callback run, it would have set the flag
    // and reported success.
    EXPECT_FALSE(tools().editBrushModel("Brush nudge", [&](UObject*, UModel&) { return ran = true; }));
    EXPECT_EQ(status(), "no brush to edit");
    EXPECT_FALSE(ran);
    EXPECT_EQ(history().undoCount(), 0u);
    // A refusal must not leave a transaction open, or later edits would fall into it.
    EXPECT_FALSE(history().isRecording());
}

TEST_F(BrushEdits, AModelWithoutPolysIsRefusedBeforeAnyTransaction) {
    UModel* model = brushModelOf(*builder());
    UPolys* polys = model->polys;
    model->polys = nullptr;
    // EXPECT rather than ASSERT, so that a failure here still reaches the last line, which gives
    // the model its polys back.
    EXPECT_FALSE(tools().editBrushModel("Brush nudge", [](UObject*, UModel&) { return true; }));
    EXPECT_EQ(status(), "brush has no polygons");
    EXPECT_EQ(history().undoCount(), 0u);
    model->polys = polys;
}

// A failed edit that changed the polys before it gave up leaves them as they were, outside the history.
TEST_F(BrushEdits, AFailedModelEditIsUndoneAndLeavesNoEntry) {
    UObject* brush = builder();
    // An empty step goes in first, so that the count and label below show whether the failed edit
    // left an entry or took away the one beneath it.
    ASSERT_TRUE(tools().editBrushActor("First", [](UObject*) {}));
    // Asking for the edges fills the cache, which the check at the end of the failed edit needs to
    // be meaningful.
    editor->viewports().cachedBrushEdges(brush);
    ASSERT_TRUE(editor->viewports().brushEdgeCache().contains(brush));
    const std::vector<Poly> before = polysOf(brush);
    EXPECT_FALSE(tools().editBrushModel("Brush scale", [](UObject*, UModel& model) {
        // Two kinds of damage before giving up: one polygon fewer, and a moved corner in the first
        // one. The rollback has to mend both the count and the contents.
        model.polys->polys.pop_back();
        model.polys->polys.front().vertices.front().x += 50;
        return false;
    }));
    EXPECT_EQ(status(), "Brush scale failed");
    ASSERT_EQ(polysOf(brush).size(), before.size());
    EXPECT_EQ(polysOf(brush).front().vertices, before.front().vertices);
    EXPECT_EQ(history().undoCount(), 1u);
    EXPECT_EQ(history().undoLabel(), "First");
    // The cached edges are dropped even though the edit failed, so the next request builds them
    // from the restored polys.
    EXPECT_FALSE(editor->viewports().brushEdgeCache().contains(brush));

    // The same removal with a true result stays and gets its own entry, which a single undo takes
    // back.
    ASSERT_TRUE(tools().editBrushModel("Brush trim", [](UObject*, UModel& model) {
        model.polys->polys.pop_back();
        return true;
    }));
    EXPECT_EQ(polysOf(brush).size(), before.size() - 1);
    EXPECT_EQ(history().undoLabel(), "Brush trim");
    ASSERT_TRUE(run("undo"));
    EXPECT_EQ(polysOf(brush).size(), before.size());
}

class ClipCommands : public BrushEdits {
protected:
    void SetUp() override {
        BrushEdits::SetUp();
        // Selected, so that the commands edit this brush and not the builder brush. The expected
        // volumes rest on its being a cube of side 256 around the origin, reaching from -128 to
        // 128 on x.
        brush = spawnBrush({0, 0, 0});
        editor->document().selection().select(brush);
    }
    // Markers in the top view: the plane at x, its normal −X, so the part beyond x stays.
    void markPlaneAtX(float x) {
        // The last word is the view axis, 2 for z, which lets two markers define a plane. Their
        // order decides the side: going from y -300 to y 300 gives the normal -X, and swapping
        // them would keep the other part. A failed ASSERT leaves this helper but not the calling
        // test.
        ASSERT_TRUE(run("clipmarker " + std::to_string(x) + " -300 0 2"));
        ASSERT_TRUE(run("clipmarker " + std::to_string(x) + " 300 0 2"));
    }
    UObject* brush = nullptr;
};

TEST_F(ClipCommands, MarkersKeepTheLastThreeSetsAndTheAxisOfTheLastLine) {
    editor->document().setStatus("before");
    EXPECT_EQ(tools().clipAxis(), 2);
    for (int i = 1; i <= 4; ++i)
        ASSERT_TRUE(run("clipmarker " + std::to_string(i) + " 0 0 1"));
    // Markers 1, 2 and 3 fill the set, and the fourth starts a new one instead of pushing out the
    // oldest.
    EXPECT_EQ(tools().clipMarkers(), (std::vector<Vector>{{4, 0, 0}}));
    EXPECT_EQ(tools().clipAxis(), 1);
    // Without a fourth word the axis stays at 1 from the line before.
    ASSERT_TRUE(run("clipmarker 5 6 7"));
    EXPECT_EQ(tools().clipAxis(), 1);
    // A word that is not a number reads as 0, so this sets the axis to x. The marker repeats the
    // previous point and is still added, making three.
    ASSERT_TRUE(run("clipmarker 5 6 7 x"));
    EXPECT_EQ(tools().clipAxis(), 0);
    EXPECT_EQ(status(), "before");

    ASSERT_TRUE(run("clip flip"));
    // Flip swaps the first two markers and leaves the third: (4,0,0), (5,6,7), (5,6,7) becomes
    // (5,6,7), (4,0,0), (5,6,7).
    EXPECT_EQ(tools().clipMarkers(), (std::vector<Vector>{{5, 6, 7}, {4, 0, 0}, {5, 6, 7}}));
    ASSERT_TRUE(run("clip clear"));
    EXPECT_TRUE(tools().clipMarkers().empty());
    EXPECT_FALSE(run("clip flip"));
    EXPECT_EQ(status(), "flip needs two clip markers");
    EXPECT_FALSE(run("clip"));
    EXPECT_EQ(status(), "clipping needs two clip markers in an orthographic view or three anywhere");
}

TEST_F(ClipCommands, ClipModeTogglesAndTakesTheEditorToObjectMode) {
    ASSERT_TRUE(run("editmode face"));
    // A selected component gives the switch to object mode something to clear.
    tools().selectComponent({{0, 0, 0}}, false);
    editor->document().setStatus("before");
    ASSERT_TRUE(run("clipmode"));
    EXPECT_TRUE(tools().clipMode());
    EXPECT_EQ(tools().editMode(), EditMode::Object);
    EXPECT_TRUE(tools().componentSelection().empty());
    EXPECT_EQ(status(), "before");
    ASSERT_TRUE(run("clipmode"));
    EXPECT_FALSE(tools().clipMode());
    ASSERT_TRUE(run("clipmode yes"));
    EXPECT_TRUE(tools().clipMode());
    // Object mode goes together with clip mode, so asking for it leaves clipping on. Vertex mode,
    // at the end of the test, switches it off.
    ASSERT_TRUE(run("editmode object"));
    EXPECT_TRUE(tools().clipMode());
    ASSERT_TRUE(run("clipmode 0"));
    EXPECT_FALSE(tools().clipMode());
    ASSERT_TRUE(run("clipmode 1"));
    ASSERT_TRUE(run("editmode vertex"));
    EXPECT_FALSE(tools().clipMode());
}

TEST_F(ClipCommands, ClipKeepsTheBackHalfInOneUndoStepAndKeepsTheMarkers) {
    markPlaneAtX(0);
    ASSERT_TRUE(run("clip"));
    EXPECT_EQ(status(), "Brush clip");
    EXPECT_EQ(history().undoLabel(), "Brush clip");
    // The face at x -128 goes, the cut adds one at x 0, and four sides are shortened, so there are
    // six again. This count is what shows the cap: a face in a plane through the origin adds 0 to
    // volume().
    EXPECT_EQ(polysOf(brush).size(), 6u);
    EXPECT_DOUBLE_EQ(volume(polysOf(brush)), 128.0 * 256 * 256);
    for (const Poly& p : polysOf(brush))
        for (const Vector& v : p.vertices)
            EXPECT_GE(v.x, 0.0f);
    // The markers outlive the clip and the undo, so the second clip below runs without setting
    // them again.
    EXPECT_EQ(tools().clipMarkers().size(), 2u);
    ASSERT_TRUE(run("undo"));
    EXPECT_DOUBLE_EQ(volume(polysOf(brush)), 256.0 * 256 * 256);
    // The word is compared exactly: this clips.
    ASSERT_TRUE(run("clip SPLIT"));
    EXPECT_EQ(status(), "Brush clip");
    EXPECT_EQ(editor->document().actors().size(), editor->document().level()->actors.size());
}

TEST_F(ClipCommands, ABrushWhollyInFrontFailsUnchanged) {
    // The brush ends at x 128, so it lies wholly on the side that a clip at 500 takes away.
    // Nothing would be left of it, and the command fails instead of emptying the brush.
    markPlaneAtX(500);
    const size_t entries = history().undoCount();
    EXPECT_FALSE(run("clip"));
    EXPECT_EQ(status(), "Brush clip failed");
    EXPECT_DOUBLE_EQ(volume(polysOf(brush)), 256.0 * 256 * 256);
    EXPECT_EQ(history().undoCount(), entries);
}

TEST_F(ClipCommands, SplitPutsTheFrontPartInACopyAfterTheBrushInOneStep) {
    // An actor behind the brush in the list tells an insertion right after the brush from one at
    // the end.
    UObject* after = spawn("PathNode", {0, 0, 0});
    markPlaneAtX(64);
    const size_t actorCount = editor->document().level()->actors.size();
    ASSERT_TRUE(run("clip split"));
    const std::vector<UObject*>& actors = editor->document().level()->actors;
    ASSERT_EQ(actors.size(), actorCount + 1);
    const auto at = std::find(actors.begin(), actors.end(), brush);
    ASSERT_NE(at + 1, actors.end());
    UObject* copy = *(at + 1);
    EXPECT_EQ(*(at + 2), after);
    EXPECT_EQ(status(), "split into " + brush->name.str() + " and " + copy->name.str());
    EXPECT_EQ(history().undoLabel(), "Brush split");
    // The brush keeps x > 64, the copy the rest.
    EXPECT_DOUBLE_EQ(volume(polysOf(brush)), 64.0 * 256 * 256);
    EXPECT_DOUBLE_EQ(volume(polysOf(copy)), 192.0 * 256 * 256);
    // The copy needs a model of its own, since with a shared one each clip would cut both brushes.
    EXPECT_NE(brushModelOf(*copy), brushModelOf(*brush));
    EXPECT_NE(std::find(editor->document().actors().begin(), editor->document().actors().end(), copy),
              editor->document().actors().end());

    const size_t entries = history().undoCount();
    ASSERT_TRUE(run("undo"));
    // Adding the copy and clipping both brushes form one entry, so a single undo removes the copy
    // and restores the full cube.
    EXPECT_EQ(history().undoCount(), entries - 1);
    EXPECT_EQ(editor->document().level()->actors.size(), actorCount);
    EXPECT_DOUBLE_EQ(volume(polysOf(brush)), 256.0 * 256 * 256);
}

TEST_F(ClipCommands, ACopyWithNothingInFrontIsWithdrawn) {
    // At -500 the whole brush is on the kept side, the reverse of the plane at 500. The split
    // succeeds without a second brush, and the status is the step's label instead of the two
    // names.
    markPlaneAtX(-500);
    const size_t actorCount = editor->document().level()->actors.size();
    ASSERT_TRUE(run("clip split"));
    EXPECT_EQ(status(), "Brush split");
    EXPECT_EQ(editor->document().level()->actors.size(), actorCount);
    EXPECT_DOUBLE_EQ(volume(polysOf(brush)), 256.0 * 256 * 256);
}

TEST_F(ClipCommands, TheBuilderBrushIsNotSplit) {
    // With no selection the edit falls to the builder brush. The markers are valid, so the refusal
    // comes from the brush and not from the plane.
    editor->document().selection().select(nullptr);
    markPlaneAtX(0);
    const size_t actorCount = editor->document().level()->actors.size();
    EXPECT_FALSE(run("clip split"));
    EXPECT_EQ(status(), "the builder brush cannot be split");
    EXPECT_EQ(editor->document().level()->actors.size(), actorCount);
}

} // namespace
} // namespace hv::editor::test
