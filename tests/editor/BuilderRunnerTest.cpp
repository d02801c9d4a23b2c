// The builder runner: one labelled undo step around a builder step on the builder brush of a new map.
#include "SelectionFixture.h"

#include "brush/BuilderGeometry.h"
#include "brush/ShapeDocument.h"
#include "core/ScriptValues.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

namespace hv::editor::test {
namespace {

class BuilderRunner : public SelectionFixture {
protected:
    Document& document() { return editor->document(); }
    UObject* builder() { return document().builderBrush(); }
    // Refers to the live polygon list, so edits and undo show on the next call. It dereferences
    // the brush and its model unchecked and must not be used once the model has been removed.
    std::vector<Poly>& builderPolys() { return brushModelOf(*builder())->polys->polys; }
    // Fills the viewports' cached outline of the builder brush, as drawing it would.
    void cacheOutline() {
        editor->viewports().cachedBrushEdges(builder());
        // Without an entry here, the later checks that the count is 0 would prove nothing. A
        // failed ASSERT only leaves this helper; the calling test goes on.
        ASSERT_EQ(editor->viewports().brushEdgeCache().count(builder()), 1u);
    }
    float highestZ() {
        // Starts below any real vertex; a brush without polygons would return this value.
        float z = -1e30f;
        for (const Poly& poly : builderPolys())
            for (const Vector& v : poly.vertices)
                z = std::max(z, v.z);
        return z;
    }
};

TEST_F(BuilderRunner, ASuccessfulStepIsOneUndoStep) {
    const ShapeEditor shapes = ShapeEditor::newDocument();
    cacheOutline();
    // Drops whatever is already in the history, so the undo count of 1 below belongs to this step
    // alone.
    document().history().clear();
    EXPECT_TRUE(editor->buildFromBuilder(
        "2D Extrude", [&](UObject* brush, std::string& error) { return shapes.buildExtrude(brush, 64, &error); }));
    EXPECT_EQ(document().status(), "built 2D Extrude");
    EXPECT_EQ(document().history().undoCount(), 1u);
    EXPECT_EQ(document().history().undoLabel(), "2D Extrude");
    EXPECT_FALSE(document().history().isRecording());
    // The cached outline describes the old shape, so a build has to drop it or the viewports would
    // go on using it.
    EXPECT_EQ(editor->viewports().brushEdgeCache().count(builder()), 0u);
    // A depth of 64 is centred on the origin and tops out at 64 / 2 = 32, while the cube it
    // replaces reaches 128. The height alone therefore tells which shape the brush holds.
    EXPECT_EQ(highestZ(), 32);
    // The step covered the model's polys: undo brings the cube back.
    ASSERT_TRUE(document().history().undo());
    EXPECT_EQ(highestZ(), 128);
}

TEST_F(BuilderRunner, FailingStepsLeaveNoUndoStep) {
    const ShapeEditor shapes = ShapeEditor::newDocument();
    // The first case fails without setting any error text, and the status must then be empty. The
    // second fails inside the real extrusion with a message that becomes the status.
    const struct {
        const char* what;
        Editor::BuilderStep step;
        std::string status;
    } cases[] = {
        {"no text", [](UObject*, std::string&) { return false; }, ""},
        {"over the poly bound",
         [&](UObject* brush, std::string& error) {
             // The default square gives four sides, and the caps take the brush past a limit of 4.
             setBuilderPolyLimit(4);
             return shapes.buildExtrude(brush, 64, &error);
         },
         "The brush would have more than 4 polygons"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        document().history().clear();
        cacheOutline();
        const size_t polys = builderPolys().size();
        EXPECT_FALSE(editor->buildFromBuilder("2D Extrude", c.step));
        // The limit outlives the step, so it is put back after each case; otherwise later builds
        // would still be held to 4 polygons.
        setBuilderPolyLimit(maxBuilderPolys);
        EXPECT_EQ(document().status(), c.status);
        EXPECT_EQ(document().history().undoCount(), 0u);
        EXPECT_FALSE(document().history().isRecording());
        // The outline is dropped after a failure too, even though the checks below find the
        // geometry unchanged.
        EXPECT_EQ(editor->viewports().brushEdgeCache().count(builder()), 0u);
        EXPECT_EQ(builderPolys().size(), polys);
        EXPECT_EQ(highestZ(), 128);
    }
}

// A builder brush without a model still opens the step's transaction; the loft reports the missing model.
TEST_F(BuilderRunner, AModellessBuilderBrushFailsInTheStep) {
    setScriptValueAt<UObject*>(*builder(), offsets::Actor::Brush, nullptr);
    document().history().clear();
    bool recording = false;
    EXPECT_FALSE(editor->buildFromBuilder("2D Sheet", [&](UObject* brush, std::string& error) {
        // Sampled inside the step, because recording has ended again by the time buildFromBuilder
        // returns.
        recording = document().history().isRecording();
        return ShapeEditor::newDocument().buildSheet(brush, &error);
    }));
    EXPECT_TRUE(recording);
    EXPECT_EQ(document().status(), "The builder brush has no model");
    EXPECT_EQ(document().history().undoCount(), 0u);
    EXPECT_FALSE(document().history().isRecording());
}

using BuilderRunnerWithoutLevel = LevelFixture;

TEST_F(BuilderRunnerWithoutLevel, NoBuilderBrushNeverRunsTheStep) {
    bool ran = false;
    // The step assigns and returns true, so if it were run both this check and the one on ran
    // would fail.
    EXPECT_FALSE(editor->buildFromBuilder("Floor Lofter", [&](UObject*, std::string&) { return ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(editor->document().status(), "no builder brush");
    EXPECT_FALSE(editor->document().history().isRecording());
}

} // namespace
} // namespace hv::editor::test
