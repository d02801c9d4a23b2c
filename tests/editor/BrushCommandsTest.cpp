// The brush edit verbs on a new map's brushes: "brush" with its subcommands, "mover key", "vertexmode"
// and "vertexmove".
#include "SelectionFixture.h"

#include "brush/BrushFrame.h"
#include "brush/EditorGrid.h"
#include "brush/FiniteVector.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/VectorMath.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <cmath>

namespace hv::editor::test {
namespace {

// Runs the brush, mover and vertex mode commands against a real document and compares the result
// with frames and vertices worked out by hand. The fixture spawns a brush at the origin and
// selects it, and the tests then set its scale, rotation or pivot directly before sending a line.
// Each edit is judged by its return value, its status, its undo step and the polys, read either in
// brush space or carried into the world by brushToWorld. The snapping grid is shared state outside
// the document, so TearDown puts it back to its defaults.
float squaredDistance(const Vector& a, const Vector& b) {
    const Vector d = a - b;
    return dotProduct(d, d);
}

class BrushCommands : public SelectionFixture {
protected:
    // The base fixture has to come first, since it provides the editor that the brush is spawned
    // into. Neither the spawn nor the selection leaves an undo step, which the tests that expect a
    // count of 0 rely on.
    void SetUp() override {
        SelectionFixture::SetUp();
        brush = spawnBrush({0, 0, 0});
        editor->document().selection().select(brush);
    }
    // Tests switch snapping off and change the grid size through this shared object; without the
    // reset those settings would carry over into the next test.
    void TearDown() override {
        *editorGrid() = EditorGrid{};
        SelectionFixture::TearDown();
    }
    bool run(const std::string& line) { return editor->command(line); }
    const std::string& status() const { return editor->document().status(); }
    EditorHistory& history() { return editor->document().history(); }
    Scale mainScale() const { return scaleProperty(*brush, offsets::Brush::MainScale); }
    Scale postScale() const { return scaleProperty(*brush, offsets::Brush::PostScale); }
    // Writes the property without going through a command, so a test can set up a frame, sheer
    // included, that "brush scale" alone could not give.
    void setMainScale(const Scale& scale) { setScaleProperty(*brush, offsets::Brush::MainScale, scale); }
    Vector prePivot() const { return scriptValueAt<Vector>(*brush, offsets::Actor::PrePivot); }
    std::vector<Poly>& polys() { return brushModelOf(*brush)->polys->polys; }
    // Every poly vertex carried into the world, in order.
    std::vector<Vector> worldVertices() {
        // Goes through polys and vertices in a fixed order, so two results taken before and after
        // an edit can be compared index by index.
        std::vector<Vector> out;
        for (const Poly& poly : polys())
            for (const Vector& v : poly.vertices)
                out.push_back(brushToWorld(*brush, v));
        return out;
    }
    // Counts every poly's own copy of a corner: three polys meet at a cube corner, so an intact
    // one gives 3. The limit is on the squared distance, so 0.01 means within 0.1 units.
    size_t verticesAt(const Vector& brushPoint) {
        size_t count = 0;
        for (const Poly& poly : polys())
            for (const Vector& v : poly.vertices)
                count += squaredDistance(v, brushPoint) < 0.01f ? 1 : 0;
        return count;
    }
    UObject* spawnMover(int32_t key) {
        UObject* mover = spawn("Mover", {0, 0, 0});
        setScriptValueAt(*mover, offsets::Mover::KeyNum, static_cast<uint8_t>(key));
        return mover;
    }

    UObject* brush = nullptr;
};

// Compares axis by axis with some slack, for values that have been through a scale and back and
// may not be exact.
void expectNear(const Vector& got, const Vector& wanted, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, wanted.x, tolerance);
    EXPECT_NEAR(got.y, wanted.y, tolerance);
    EXPECT_NEAR(got.z, wanted.z, tolerance);
}

// Each line from a sheered (1, 1, 1) MainScale and a PostScale of (3, 3, 3): result, status, undo step,
// and MainScale's factors afterwards; the sheer is never touched.
TEST_F(BrushCommands, ScaleMirrorAndResetLines) {
    struct Case {
        const char* line;
        bool result;
        const char* status;
        Vector main;
        // True where the line must also put PostScale back to (1, 1, 1); on the other lines it has
        // to stay at (3, 3, 3).
        bool postReset;
    };
    // A missing factor counts as 1, a word that is no number as 0, and words past the third are
    // ignored: "2 x 5" gives (2, 0, 1) because the 5 is the second factor's neighbour no longer
    // read as z.
    const Case cases[] = {
        {"brush scale 2", true, "Brush scale", {2, 1, 1}, false},
        {"brush scale", true, "Brush scale", {1, 1, 1}, false},
        {"brush scale 2 x 5", true, "Brush scale", {2, 0, 1}, false},
        {"brush scale 2 3 4 and more", true, "Brush scale", {2, 3, 4}, false},
        {"brush mirror x", true, "Brush mirror x", {-1, 1, 1}, false},
        {"brush mirror y", true, "Brush mirror y", {1, -1, 1}, false},
        {"brush mirror X", true, "Brush mirror X", {1, 1, -1}, false},
        {"brush mirror", true, "Brush mirror ", {1, 1, -1}, false},
        {"brush reset scale", true, "Brush reset scale", {1, 1, 1}, true},
        {"brush reset rotation", true, "Brush reset rotation", {1, 1, 1}, false},
        {"brush Scale 2", false, "unknown brush command Scale", {1, 1, 1}, false},
        {"brush", false, "unknown brush command ", {1, 1, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both scales are written again for each case, so no line builds on what the one before
        // left behind.
        setMainScale({{1, 1, 1}, 0.5f, 3});
        setScaleProperty(*brush, offsets::Brush::PostScale, {{3, 3, 3}, 0.0f, 0});
        const size_t steps = history().undoCount();
        // Several neighbouring cases expect the same text, so a leftover status could pass for a
        // new one without this marker.
        editor->document().setStatus("before");
        EXPECT_EQ(run(c.line), c.result);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(history().undoCount(), steps + (c.result ? 1 : 0));
        // After a refusal the history still carries the label of an earlier step, if it has one,
        // so the label is compared only when a step was added.
        if (c.result) {
            EXPECT_EQ(history().undoLabel(), c.status);
        }
        EXPECT_EQ(mainScale().scale, c.main);
        EXPECT_EQ(postScale().scale, c.postReset ? Vector(1, 1, 1) : Vector(3, 3, 3));
        // Scaling, mirroring, resetting the rotation and refused lines must all keep the sheer set
        // above; "brush reset scale" is left out of this check.
        if (!c.postReset) {
            EXPECT_EQ(mainScale().sheerRate, 0.5f);
            EXPECT_EQ(mainScale().sheerAxis, 3);
        }
    }
}

// "brush reset" alone and with any other word puts the whole frame back and the brush at the origin.
TEST_F(BrushCommands, ResetWithoutAKnownWordResetsTheWholeFrame) {
    struct Case {
        const char* line;
        const char* label;
    };
    // The label repeats the word as typed, so with no word it ends in a blank.
    for (const Case& c : {Case{"brush reset", "Brush reset "}, Case{"brush reset all", "Brush reset all"}}) {
        SCOPED_TRACE(c.line);
        // Every part of the frame gets a value other than its default, so a part the reset missed
        // would show up below.
        setScriptValueAt(*brush, offsets::Actor::Location, Vector{40, 50, 60});
        setScriptValueAt(*brush, offsets::Actor::Rotation, Rotator{100, 200, 300});
        setScriptValueAt(*brush, offsets::Actor::PrePivot, Vector{8, 8, 8});
        setMainScale({{2, 2, 2}, 0.5f, 1});
        ASSERT_TRUE(run(c.line));
        EXPECT_EQ(status(), c.label);
        EXPECT_EQ(history().undoLabel(), c.label);
        EXPECT_EQ(locationOf(brush), Vector(0, 0, 0));
        EXPECT_EQ(prePivot(), Vector(0, 0, 0));
        const Rotator r = scriptValueAt<Rotator>(*brush, offsets::Actor::Rotation);
        EXPECT_EQ(r.pitch + r.yaw + r.roll, 0);
        EXPECT_EQ(mainScale().scale, Vector(1, 1, 1));
        EXPECT_EQ(mainScale().sheerRate, 0.0f);
    }
}

// The pivot goes to the (snapped) world point and every vertex stays where it was in the world.
TEST_F(BrushCommands, PivotMovesToTheWorldPointWithTheBrushInPlace) {
    // The offset and the factor of 2 on X keep world and brush coordinates apart; with a plain
    // frame, a pivot worked out in the wrong space would still pass.
    setScriptValueAt(*brush, offsets::Actor::Location, Vector{-30, 0, 0});
    setMainScale({{2, 1, 1}, 0, 0});
    // Taken once for all cases. Each line starts from the frame the last one left, so an error
    // that adds up from pivot to pivot would be noticed too.
    const std::vector<Vector> before = worldVertices();
    struct Case {
        bool snapping;
        const char* line;
        Vector pivot;
    };
    // Rounding needs both the word "snapped" and snapping switched on; then 10 goes to 16 on the
    // default grid. Without numbers the pivot goes to the world origin.
    const Case cases[] = {
        {true, "brush pivot 10 10 10 snapped", {16, 16, 16}},
        {false, "brush pivot 10 10 10 snapped", {10, 10, 10}},
        {true, "brush pivot 10 10 10", {10, 10, 10}},
        {true, "brush pivot", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        editorGrid()->snap = c.snapping;
        ASSERT_TRUE(run(c.line));
        EXPECT_EQ(status(), "Brush pivot");
        EXPECT_EQ(history().undoLabel(), "Brush pivot");
        EXPECT_EQ(locationOf(brush), c.pivot);
        const std::vector<Vector> after = worldVertices();
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i)
            expectNear(after[i], before[i]);
    }
    // From (−30, 0, 0) to (16, 16, 16) through a scale of 2 on X: (46 / 2, 16, 16) in brush space.
    ASSERT_TRUE(run("undo"));
    // Four pivot lines ran, one step each, so three undos leave the result of the first.
    ASSERT_TRUE(run("undo"));
    ASSERT_TRUE(run("undo"));
    expectNear(prePivot(), {23, 16, 16});
}

TEST_F(BrushCommands, ModelEditsAndTheirFailures) {
    // Snap: the grid's sizes whether or not snapping is on.
    editorGrid()->snap = false;
    // With steps of 100 the corner at 128 rounds to 100, which no longer matches its old place, so
    // the two counts below tell a snapped brush from an untouched one.
    editorGrid()->gridSize = {100, 100, 100};
    ASSERT_TRUE(run("brush snap"));
    EXPECT_EQ(status(), "Snap brush vertices");
    EXPECT_EQ(history().undoLabel(), "Snap brush vertices");
    EXPECT_EQ(verticesAt({100, 100, 100}), 3u);
    EXPECT_EQ(verticesAt({128, 128, 128}), 0u);

    ASSERT_TRUE(run("brush scale 2 1 1"));
    // Moves the scale into the vertices: x goes from 100 to 200 and the factor returns to 1, so
    // the brush looks the same in the world.
    ASSERT_TRUE(run("brush applytransform"));
    EXPECT_EQ(status(), "Transform permanently");
    EXPECT_EQ(history().undoLabel(), "Transform permanently");
    EXPECT_EQ(mainScale().scale, Vector(1, 1, 1));
    EXPECT_EQ(verticesAt({200, 100, 100}), 3u);

    const size_t steps = history().undoCount();
    // No vertex lies at (5, 5, 5), so nothing can move, and the history must still end with the
    // transform before it.
    EXPECT_FALSE(run("vertexmove 5 5 5 16 0 0"));
    EXPECT_EQ(status(), "Vertex edit failed");
    EXPECT_EQ(history().undoCount(), steps);
    EXPECT_EQ(history().undoLabel(), "Transform permanently");

    UModel* model = brushModelOf(*brush);
    UPolys* list = model->polys;
    // The list is only unhooked for a moment, to reach the branch for a brush without polygons;
    // the saved pointer puts it back below.
    model->polys = nullptr;
    EXPECT_FALSE(run("brush snap"));
    EXPECT_EQ(status(), "brush has no polygons");
    // (200, 100, 100) is a real corner of this brush, so the missing list is the only reason left
    // for the refusal.
    EXPECT_FALSE(run("vertexmove 200 100 100 1 0 0"));
    EXPECT_EQ(status(), "brush has no polygons");
    model->polys = list;
    EXPECT_EQ(history().undoCount(), steps);
}

// A vertex named by its world position moves by a world offset on a scaled brush: worked by hand, brush
// (128, 128, 128) is at world (256, 128, 128), and 16 along world X is 8 along brush X.
TEST_F(BrushCommands, VertexMoveOnAScaledBrushWorkedByHand) {
    setMainScale({{2, 1, 1}, 0, 0});
    ASSERT_TRUE(run("vertexmove 256 128 128 16 0 0"));
    EXPECT_EQ(status(), "Vertex edit");
    EXPECT_EQ(history().undoLabel(), "Vertex edit");
    // All copies of the corner must move together. One left behind would tear the polys apart at
    // that corner, while the opposite corner has to stay put.
    EXPECT_EQ(verticesAt({128, 128, 128}), 0u);
    EXPECT_GE(verticesAt({136, 128, 128}), 3u);
    EXPECT_EQ(verticesAt({-128, -128, -128}), 3u);
}

TEST_F(BrushCommands, VertexMoveOnARotatedMirroredScaledBrushFollowsTheWorldOffset) {
    setScriptValueAt(*brush, offsets::Actor::Location, Vector{100, 50, -20});
    setScriptValueAt(*brush, offsets::Actor::Rotation, Rotator{2000, 9000, -3000});
    setScriptValueAt(*brush, offsets::Actor::PrePivot, Vector{10, 0, 0});
    // The negative Y factor mirrors the brush. Together with the rotation, the pivot and the
    // PostScale, it means the world offset has to be taken back through every part of the frame.
    setMainScale({{1.5f, -2.0f, 0.75f}, 0, 0});
    setScaleProperty(*brush, offsets::Brush::PostScale, {{1.0f, 1.25f, 1.0f}, 0, 0});
    const Vector corner{128, -128, 128};
    const Vector world = brushToWorld(*brush, corner);
    const Vector offset{12, -7, 30};
    // The command takes world coordinates, so the corner is carried out of brush space first and
    // written into the line as text.
    ASSERT_TRUE(run("vertexmove " + std::to_string(world.x) + " " + std::to_string(world.y) + " " +
                    std::to_string(world.z) + " 12 -7 30"));
    EXPECT_EQ(verticesAt(corner), 0u);
    size_t moved = 0;
    for (const Poly& poly : polys())
        for (const Vector& v : poly.vertices) {
            // Compared in the world, where the offset was given; its brush space counterpart is
            // turned, mirrored and scaled and would be hard to state by hand.
            const Vector w = brushToWorld(*brush, v);
            if (squaredDistance(w, world + offset) < 0.01f)
                ++moved;
        }
    EXPECT_GE(moved, 3u);
}

TEST_F(BrushCommands, MoverKeysOnTheSelectedMoverOnly) {
    UObject* mover = spawnMover(2);
    editor->document().selection().select(mover);
    struct Case {
        const char* line;
        bool result;
        const char* status;
    };
    // Keys are held to the range 0 to 7, so 12 becomes 7 and -4 becomes 0, and a missing number
    // counts as 0. "mover key -4" finds the key at 0 already and still adds a step.
    const Case cases[] = {
        {"mover key 12", true, "mover key 7"},
        {"mover key 3", true, "mover key 3"},
        {"mover key", true, "mover key 0"},
        {"mover key -4", true, "mover key 0"},
        {"mover Key 3", false, "select a mover to choose its key"},
        {"mover", false, "select a mover to choose its key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const size_t steps = history().undoCount();
        EXPECT_EQ(run(c.line), c.result);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(history().undoCount(), steps + (c.result ? 1 : 0));
        if (c.result) {
            EXPECT_EQ(history().undoLabel(), "Set mover keyframe");
        }
    }
    // An actor that is no brush and a brush that is no mover: neither may be given a key.
    for (UObject* other : {spawn("Light", {0, 0, 0}), brush}) {
        editor->document().selection().select(other);
        EXPECT_FALSE(run("mover key 3"));
        EXPECT_EQ(status(), "select a mover to choose its key");
    }
    editor->document().selection().select(nullptr);
    EXPECT_FALSE(run("mover key 3"));
    // Still the 0 from the last accepted line, so none of the refused lines reached the mover
    // while it was not selected.
    EXPECT_EQ(scriptValueAt<uint8_t>(*mover, offsets::Mover::KeyNum), 0);
}

TEST_F(BrushCommands, VertexModeRunsTheEditModeLines) {
    struct Case {
        const char* from;
        const char* line;
        EditMode mode;
    };
    // Without a word the line toggles: vertex mode goes to object mode and any other mode tried
    // here goes to vertex mode. Of the words, only an exact "0" turns it off; "00" and even "off"
    // turn it on.
    const Case cases[] = {
        {"object", "vertexmode", EditMode::Vertex},     {"vertex", "vertexmode", EditMode::Object},
        {"face", "vertexmode", EditMode::Vertex},       {"edge", "vertexmode", EditMode::Vertex},
        {"vertex", "vertexmode 0", EditMode::Object},   {"vertex", "vertexmode 00", EditMode::Vertex},
        {"object", "vertexmode off", EditMode::Vertex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + ": " + c.line);
        // Sets the starting mode for each case, since the toggle depends on it.
        ASSERT_TRUE(run(std::string("editmode ") + c.from));
        EXPECT_TRUE(run(c.line));
        EXPECT_EQ(editor->brushTools().editMode(), c.mode);
        EXPECT_EQ(status(), c.mode == EditMode::Vertex ? "Vertex mode" : "Object mode");
    }
}

// No brush at all: every brush edit says so and records nothing.
TEST_F(BrushCommands, WithoutABrushEveryEditIsRefused) {
    std::vector<UObject*>& actors = editor->document().level()->actors;
    std::erase(actors, brush);
    // The builder brush has to go as well, or the level would still hold a brush.
    std::erase(actors, editor->document().builderBrush());
    // The actors were taken straight out of the level's own array, so the document's list has to
    // be brought in line before a command runs.
    editor->document().refreshActorList();
    for (const char* line : {"brush scale 2", "brush mirror x", "brush reset", "brush pivot 1 2 3",
                             "brush applytransform", "brush snap", "vertexmove 0 0 0 1 1 1"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(run(line));
        EXPECT_EQ(status(), "no brush to edit");
    }
    EXPECT_EQ(history().undoCount(), 0u);
}

// Looks at the base, normal and texture axes as well as the vertices, because a flattened poly can
// keep good corners while a vector derived from them, such as a normal of zero length, turns into
// a NaN.
bool finitePolys(const std::vector<Poly>& polys) {
    for (const Poly& poly : polys) {
        if (!isFinite(poly.base) || !isFinite(poly.normal) || !isFinite(poly.textureU) ||
            !isFinite(poly.textureV))
            return false;
        for (const Vector& v : poly.vertices)
            if (!isFinite(v))
                return false;
    }
    return true;
}

// A zero scale is allowed, but no edit that needs the frame's inverse runs on it, and nothing in the level
// becomes a NaN; "brush reset scale" and undo bring the brush back.
TEST_F(BrushCommands, ZeroScaleRefusesTheEditsThatNeedAnInverse) {
    ASSERT_TRUE(run("brush scale 0 1 1"));
    // "brush scale" changes the frame and not the polys, so this copy still holds the full cube
    // for the comparisons below.
    const std::vector<Poly> before = polys();
    const size_t steps = history().undoCount();
    struct Case {
        const char* line;
        const char* status;
    };
    // With X scaled by 0, the corner (128, 128, 128) lies at world (0, 128, 128). The vertexmove
    // line thus names a real corner, and it is the missing inverse that makes it fail.
    const Case refused[] = {
        {"vertexmove 0 128 128 16 0 0", "Vertex edit failed"},
        {"brush snap", "Snap brush vertices failed"},
        {"brush pivot 5 5 5", "Brush pivot failed"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(run(c.line));
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(history().undoCount(), steps);
        EXPECT_EQ(locationOf(brush), Vector(0, 0, 0));
        EXPECT_EQ(prePivot(), Vector(0, 0, 0));
        ASSERT_EQ(polys().size(), before.size());
        for (size_t i = 0; i < polys().size(); ++i)
            EXPECT_EQ(polys()[i].vertices, before[i].vertices);
    }
    // The level's rebuild skips the flat brush; once applied, its flat polys carry no non-number either.
    const auto expectAllFinite = [this] {
        for (UObject* actor : editor->document().actors()) {
            EXPECT_TRUE(isFinite(locationOf(actor)));
            EXPECT_TRUE(isFinite(scriptValueAt<Vector>(*actor, offsets::Actor::PrePivot)));
            // Actors without a model or a poly list are passed over, as they have no polys to
            // check.
            if (UModel* model = brushModelOf(*actor); model != nullptr && model->polys != nullptr) {
                EXPECT_TRUE(finitePolys(model->polys->polys)) << actor->name.str();
            }
        }
        for (const Vector& p : editor->document().level()->model->points)
            EXPECT_TRUE(isFinite(p));
        for (const Vector& v : editor->document().level()->model->vectors)
            EXPECT_TRUE(isFinite(v));
    };
    setScriptValueAt(*brush, offsets::Brush::CsgOper, uint8_t{1});
    // Rebuilt twice: here the zero is still in the brush's scale, and after the transform is
    // applied it is in the vertices themselves.
    ASSERT_TRUE(run("rebuild"));
    expectAllFinite();
    // Allowed at zero scale, since carrying vertices forward through the frame needs no inverse.
    ASSERT_TRUE(run("brush applytransform"));
    EXPECT_EQ(status(), "Transform permanently");
    ASSERT_TRUE(run("rebuild"));
    expectAllFinite();

    // Takes back the applied transform, which had pressed every x to 0. Resetting the scale alone
    // could not bring that width back, so the undo has to come first.
    ASSERT_TRUE(run("undo"));
    ASSERT_TRUE(run("brush reset scale"));
    EXPECT_EQ(mainScale().scale, Vector(1, 1, 1));
    // At a scale of 1 world and brush coordinates agree again, so 128 + 16 lands at 144 and shows
    // that the brush can be edited once more.
    ASSERT_TRUE(run("vertexmove 128 128 128 16 0 0"));
    EXPECT_GE(verticesAt({144, 128, 128}), 3u);
}

} // namespace
} // namespace hv::editor::test
