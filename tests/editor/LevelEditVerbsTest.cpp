// The level edit verbs on a new map of the built game data: actors, the builder brush, CSG and builds,
// each with its result, status and undo step.
#include "SelectionFixture.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/StderrCapture.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

namespace hv::editor::test {
namespace {

class LevelEditVerbs : public SelectionFixture {
protected:
    // The base fixture runs first because it makes the editor whose document builds the class
    // list.
    void SetUp() override {
        SelectionFixture::SetUp();
        // Start-up's class list, which names the actor class.
        editor->document().buildClassList();
    }
    Document& document() { return editor->document(); }
    std::string undoLabel() const { return editor->document().history().undoLabel(); }
    size_t undoCount() const { return editor->document().history().undoCount(); }
    Rotator rotationOf(const UObject* actor) const {
        return scriptValueAt<Rotator>(*actor, offsets::Actor::Rotation);
    }
    // An actor that is not listed gives the size of the list, which the delete test uses to show
    // that no occurrence is left.
    size_t indexInLevel(const UObject* actor) {
        const std::vector<UObject*>& list = document().level()->actors;
        return static_cast<size_t>(std::find(list.begin(), list.end(), actor) - list.begin());
    }
    // The list is looked up afresh on each call, so a command that gives the brush another model
    // or list is seen by the next check.
    UPolys& builderPolys() {
        UModel* model = brushModelOf(*document().builderBrush());
        EXPECT_TRUE(model != nullptr && model->polys != nullptr);
        return *model->polys;
    }
    // Counts polygons by their item name, which tells a cylinder's side walls from its other
    // polygons.
    size_t polysNamed(const char* item) {
        const std::vector<Poly>& polys = builderPolys().polys;
        return static_cast<size_t>(std::count_if(polys.begin(), polys.end(),
                                                 [&](const Poly& p) { return p.itemName == Name(item); }));
    }
};

TEST_F(LevelEditVerbs, MoveAndMoveToShiftTheWholeSelectionInOneStep) {
    UObject* a = spawn("Light", {0, 0, 0});
    UObject* b = spawn("Light", {100, 0, 0});
    UObject* c = spawn("Light", {0, 50, 10});
    // The first actor passed becomes the primary, so b gives the undo label its name and is the
    // reference point of "moveto", although a was spawned before it.
    document().selectActors({b, a, c});
    ASSERT_EQ(document().selection().primary(), b);
    // A marker text: "move" is expected to write no status, so it must still be there afterwards.
    document().setStatus("kept");
    ASSERT_TRUE(editor->command("move 16 0 0"));
    EXPECT_EQ(locationOf(a), (Vector{16, 0, 0}));
    EXPECT_EQ(locationOf(b), (Vector{116, 0, 0}));
    EXPECT_EQ(locationOf(c), (Vector{16, 50, 10}));
    // Three actors moved, yet one step is recorded, so a single "undo" has to restore the three of
    // them.
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(undoLabel(), "Move " + b->name.str());
    EXPECT_EQ(document().status(), "kept");
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(locationOf(a), (Vector{0, 0, 0}));
    EXPECT_EQ(locationOf(b), (Vector{100, 0, 0}));
    EXPECT_EQ(locationOf(c), (Vector{0, 50, 10}));

    // The primary lands on the point; the others keep their offsets to it.
    document().selectActors({b, a, c});
    // The shift is the target minus the primary's place: (0,0,0) - (100,0,0) = (-100,0,0). Applied
    // to the others, it takes a from X 0 to -100 and c from (0,50,10) to (-100,50,10).
    ASSERT_TRUE(editor->command("moveto 0 0 0"));
    EXPECT_EQ(locationOf(b), (Vector{0, 0, 0}));
    EXPECT_EQ(locationOf(a), (Vector{-100, 0, 0}));
    EXPECT_EQ(locationOf(c), (Vector{-100, 50, 10}));

    // A coordinate that is not a finite float is refused before anything changes.
    for (const char* line : {"move nan 0 0", "move 0 inf 0", "moveto 0 0 1e39", "moveto -infinity 0 0"}) {
        // 1e39 is written as a plain number but exceeds the largest float, about 3.4e38, so it
        // counts as infinite just like the spelled-out forms.
        SCOPED_TRACE(line);
        EXPECT_FALSE(editor->command(line));
        EXPECT_EQ(locationOf(b), (Vector{0, 0, 0}));
        // The one step is that of "moveto"; the earlier "move" was undone, and a refused line must
        // not add another.
        EXPECT_EQ(undoCount(), 1u);
    }
    // The message prints the parsed value, hence "-inf" for the typed "-infinity".
    EXPECT_EQ(document().status(), "moveto: -inf is not a finite number");

    // With nothing selected the commands fail and leave no empty step behind.
    document().selectActors({});
    EXPECT_FALSE(editor->command("move 1 1 1"));
    EXPECT_FALSE(editor->command("rotate 0 1 0"));
    EXPECT_EQ(undoCount(), 1u);
}

// Angles are truncated toward zero, and a float far outside the int range is the same angle wrapped, not
// undefined behaviour.
TEST_F(LevelEditVerbs, RotateTruncatesAndWrapsItsAngles) {
    UObject* light = spawn("Light", {0, 0, 0});
    document().selectActors({light});
    ASSERT_TRUE(editor->command("rotate 0 16384.9 0"));
    EXPECT_EQ(rotationOf(light).yaw, 16384);
    EXPECT_EQ(undoLabel(), "Rotate " + light->name.str());
    // The angles are added to the present rotation: pitch 0 - 1 = -1, yaw 16384 + 0, and nan adds
    // nothing to the roll. A float of this size has its lowest bit at 2^76, which is why the
    // wrapped yaw is zero.
    ASSERT_TRUE(editor->command("rotate -1.9 -1e30 nan"));
    EXPECT_EQ(rotationOf(light).pitch, -1);
    EXPECT_EQ(rotationOf(light).yaw, 16384); // -1e30 is a multiple of 2^32
    EXPECT_EQ(rotationOf(light).roll, 0);
}

TEST_F(LevelEditVerbs, AddPlacesANewActorInFrontOfTheCamera) {
    editor->viewports().camera().location = {0, 0, 0};
    // A yaw of 16384 is a quarter turn, a full one being 65536, so the camera looks along +Y and
    // the point 256 ahead of it is (0, 256, 0). The new actor takes over this yaw as well.
    editor->viewports().camera().rotation = {0, 16384, 0};
    ASSERT_TRUE(editor->command("add Light"));
    UObject* light = document().selection().primary();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->isA(Name("Light")));
    // The place comes from a direction computed in floating point, so it is compared with a
    // tolerance.
    EXPECT_NEAR(locationOf(light).x, 0, 1e-3);
    EXPECT_NEAR(locationOf(light).y, 256, 1e-3);
    EXPECT_NEAR(locationOf(light).z, 0, 1e-3);
    EXPECT_EQ(rotationOf(light).yaw, 16384);
    EXPECT_EQ(document().status(), "added " + light->name.str());
    EXPECT_EQ(undoLabel(), "Add Light");
    EXPECT_EQ(document().actors().back(), light);

    // Pitched a quarter turn down (49152 = -16384): straight below the camera.
    editor->viewports().camera().location = {10, 20, 30};
    editor->viewports().camera().rotation = {-16384, 0, 0};
    ASSERT_TRUE(editor->command("add Light"));
    EXPECT_NEAR(locationOf(document().selection().primary()).z, 30 - 256, 1e-3);

    const size_t steps = undoCount();
    for (const char* line : {"add Texture", "add Actor2Nothing", "add Object"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(editor->command(line));
        // Adding 4 skips "add ", which leaves the class name as typed. The step count is compared
        // after the loop, so none of the three refusals may record anything.
        EXPECT_EQ(document().status(), std::string("cannot add ") + (line + 4));
    }
    EXPECT_EQ(undoCount(), steps);
}

TEST_F(LevelEditVerbs, DuplicateSelectsOffsetCopiesAndNeverCopiesTheLevelInfo) {
    UObject* info = document().levelInfo();
    // With the level info alone selected nothing remains to copy, so the command fails instead of
    // recording an empty step.
    document().selectActors({info});
    EXPECT_FALSE(editor->command("duplicate"));
    EXPECT_EQ(undoCount(), 0u);

    UObject* a = spawn("Light", {0, 0, 0});
    setScriptValueAt(*a, offsets::Actor::Rotation, Rotator{0, 100, 0});
    UObject* b = spawn("PlayerStart", {8, 8, 8});
    document().selectActors({});
    // The level info is selected along with two ordinary actors: it is left out of the copies
    // without making the command fail, so the status counts 2.
    document().selectActors({a, b, info});
    // New actors go to the end of the list, so the old size is the index of the first copy and the
    // copies follow in selection order.
    const size_t before = document().actors().size();
    ASSERT_TRUE(editor->command("duplicate"));
    EXPECT_EQ(document().status(), "duplicated 2 actors");
    EXPECT_EQ(undoLabel(), "Duplicate " + a->name.str());
    ASSERT_EQ(document().actors().size(), before + 2);
    UObject* copyA = document().actors()[before];
    UObject* copyB = document().actors()[before + 1];
    EXPECT_EQ(copyA->objectClass, a->objectClass);
    // Copies are shifted by 32 on X and Y and keep their Z: (0,0,0) becomes (32,32,0), and b at
    // (8,8,8) becomes (40,40,8).
    EXPECT_EQ(locationOf(copyA), (Vector{32, 32, 0}));
    EXPECT_EQ(rotationOf(copyA).yaw, 100);
    EXPECT_EQ(locationOf(copyB), (Vector{40, 40, 8}));
    EXPECT_EQ(document().selection().primary(), copyA);
    // The selection passes from the sources to the copies, so a following move acts on the copies.
    EXPECT_EQ(document().selectedActors(), (std::vector<UObject*>{copyA, copyB}));

    document().selectActors({b});
    ASSERT_TRUE(editor->command("duplicate"));
    // For a single actor the status gives the name of the copy, while the undo label above was
    // built from the source's name.
    EXPECT_EQ(document().status(), "duplicated as " + document().selection().primary()->name.str());
}

TEST_F(LevelEditVerbs, DeleteRemovesEveryOccurrenceAndUndoPutsItBack) {
    // The builder brush and the level info are both protected; with nothing else selected the
    // command fails and records no step.
    document().selectActors({document().builderBrush(), document().levelInfo()});
    EXPECT_FALSE(editor->command("delete"));
    EXPECT_EQ(document().status(), "cannot delete this actor");
    EXPECT_EQ(undoCount(), 0u);

    UObject* a = spawn("Light", {0, 0, 0});
    UObject* b = spawn("Light", {0, 0, 0});
    const size_t index = indexInLevel(a);
    document().level()->actors.push_back(a); // listed twice
    document().selectActors({a});
    ASSERT_TRUE(editor->command("delete"));
    EXPECT_EQ(document().status(), "deleted " + a->name.str());
    EXPECT_EQ(undoLabel(), "Delete " + a->name.str());
    EXPECT_EQ(indexInLevel(a), document().level()->actors.size());
    // Deleting takes the actor out of the level's list and marks it; the object itself stays in
    // memory, which is what lets undo bring back the same pointer.
    EXPECT_EQ(a->pendingKill, 1);
    ASSERT_TRUE(editor->command("undo"));
    // The position matters as well as the presence: the first occurrence must return to its old
    // index, not to the end of the list.
    EXPECT_EQ(indexInLevel(a), index);
    EXPECT_EQ(a->pendingKill, 0);
    EXPECT_NE(std::find(document().actors().begin(), document().actors().end(), a),
              document().actors().end());

    UObject* c = spawn("Light", {0, 0, 0});
    // In a mixed selection the protected builder brush is skipped. It is not counted in the status
    // or the label, and it is what remains selected.
    document().selectActors({b, c, document().builderBrush()});
    ASSERT_TRUE(editor->command("delete"));
    EXPECT_EQ(document().status(), "deleted 2 actors");
    EXPECT_EQ(undoLabel(), "Delete 2 actors");
    EXPECT_EQ(document().selectedActors(), (std::vector<UObject*>{document().builderBrush()}));
}

// The primitives reshape the builder brush and record nothing; the cylinder's side count is a saturating
// truncation that the builder raises to 3.
TEST_F(LevelEditVerbs, PrimitivesShapeTheBuilderBrush) {
    ASSERT_TRUE(editor->command("cube 128 64 32"));
    EXPECT_EQ(document().status(), "builder brush is a cube");
    ASSERT_EQ(builderPolys().polys.size(), 6u);
    // Takes the largest absolute coordinate per axis, which is half the size asked for: 128, 64
    // and 32 give 64, 32 and 16.
    float most[3] = {0, 0, 0};
    for (const Poly& poly : builderPolys().polys)
        for (const Vector& v : poly.vertices) {
            most[0] = std::max(most[0], std::fabs(v.x));
            most[1] = std::max(most[1], std::fabs(v.y));
            most[2] = std::max(most[2], std::fabs(v.z));
        }
    EXPECT_EQ(most[0], 64);
    EXPECT_EQ(most[1], 32);
    EXPECT_EQ(most[2], 16);

    struct Case {
        const char* line;
        size_t walls;
    };
    // The third argument is the side count. 2, nan and -1e30 all end below 3 and are raised to it,
    // 7.9 is cut to 7, and without the argument 256 walls are expected.
    const Case cases[] = {
        {"cylinder 128 256", 256}, {"cylinder 128 256 2", 3}, {"cylinder 1 1 nan", 3},
        {"cylinder 1 1 -1e30", 3}, {"cylinder 1 1 7.9", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(editor->command(c.line));
        EXPECT_EQ(polysNamed("Wall"), c.walls);
    }
    ASSERT_TRUE(editor->command("sheet 10 20 30"));
    ASSERT_EQ(builderPolys().polys.size(), 1u);
    EXPECT_EQ(document().status(), "builder brush is a sheet");
    // Seven shape commands have run by now, and none of them may have left an undo step.
    EXPECT_EQ(undoCount(), 0u);
}

// A builder brush model without a Polys list gets one, made as the map's objects are.
TEST_F(LevelEditVerbs, APrimitiveGivesAModelWithoutPolysAList) {
    UModel* model = brushModelOf(*document().builderBrush());
    ASSERT_NE(model, nullptr);
    model->polys = nullptr;
    ASSERT_TRUE(editor->command("cube"));
    ASSERT_NE(model->polys, nullptr);
    EXPECT_EQ(model->polys->objectFlags, 0x70001u);
    EXPECT_EQ(model->polys->polys.size(), 6u);
}

TEST_F(LevelEditVerbs, CsgAddTakesItsFlagsInAnyBaseAndIsOneStep) {
    ASSERT_TRUE(editor->command("cube 64 64 64"));
    ASSERT_TRUE(editor->command("csgadd 0x20"));
    UObject* brush = document().selection().primary();
    ASSERT_NE(brush, nullptr);
    // The new brush is an actor of its own; the builder brush stays a separate template that later
    // commands can use again.
    EXPECT_NE(brush, document().builderBrush());
    EXPECT_EQ(document().status(), "created " + brush->name.str());
    EXPECT_EQ(scriptValueAt<uint32_t>(*brush, offsets::Brush::PolyFlags), 0x20u);
    // The stored operation is 1 for an added brush and 2 for a subtracted one.
    EXPECT_EQ(scriptValueAt<uint8_t>(*brush, offsets::Brush::CsgOper), 1);
    EXPECT_EQ(undoLabel(), "Add brush");
    ASSERT_TRUE(editor->command("csgadd"));
    // Without an argument the flags are zero and not those of the previous "csgadd".
    EXPECT_EQ(scriptValueAt<uint32_t>(*document().selection().primary(), offsets::Brush::PolyFlags), 0u);
    ASSERT_TRUE(editor->command("csgsubtract"));
    EXPECT_EQ(scriptValueAt<uint8_t>(*document().selection().primary(), offsets::Brush::CsgOper), 2);
    EXPECT_EQ(undoLabel(), "Subtract brush");
    // Three brushes make three steps; "cube" contributed none.
    EXPECT_EQ(undoCount(), 3u);
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(undoLabel(), "Add brush");
}

TEST_F(LevelEditVerbs, AddMoverSpawnsAMoverOfTheBuilderBrush) {
    ASSERT_TRUE(editor->command("cube 64 64 64"));
    ASSERT_TRUE(editor->command("addmover"));
    // The new mover is left selected, and the "move" below relies on that.
    UObject* mover = document().selection().primary();
    ASSERT_NE(mover, nullptr);
    EXPECT_TRUE(mover->isA(Name("Mover")));
    EXPECT_EQ(document().status(), "created " + mover->name.str());
    EXPECT_EQ(undoLabel(), "Add mover");
    // At key 0 a moved mover takes its base along.
    ASSERT_TRUE(editor->command("move 16 0 0"));
    EXPECT_EQ(scriptValueAt<Vector>(*mover, offsets::Mover::BasePos), locationOf(mover));
    EXPECT_EQ(locationOf(mover).x, 16);
}

// The builds report their counts in the status and on standard error; "rebuildbsp" runs no CSG, so it
// counts no brush.
TEST_F(LevelEditVerbs, BuildsReportTheirCounts) {
    ASSERT_TRUE(editor->command("cube 512 512 512"));
    ASSERT_TRUE(editor->command("csgsubtract"));
    // Capturing starts before the first build, so the text gathers the status lines of the builds
    // that follow.
    hv::test::StderrCapture errors;
    ASSERT_TRUE(editor->command("rebuild"));
    EXPECT_THAT(document().status(), ::testing::StartsWith("geometry: 1 brushes, "));
    // The subtracted cube leaves a room with six inner faces. The builder brush has the same shape
    // but is not part of the CSG, hence one brush in the count.
    EXPECT_THAT(document().status(), ::testing::HasSubstr(" 6 surfaces, "));
    ASSERT_TRUE(editor->command("rebuildbsp"));
    EXPECT_THAT(document().status(), ::testing::StartsWith("geometry: 0 brushes, "));
    ASSERT_TRUE(editor->command("rebuildgeometry"));
    EXPECT_THAT(document().status(), ::testing::StartsWith("geometry: 1 brushes, "));
    EXPECT_THAT(errors.text(), ::testing::HasSubstr(document().status() + "\n"));
    EXPECT_EQ(undoCount(), 1u); // the subtraction alone

    // A steady static light in the room.
    UObject* light = spawn("Light", {0, 0, 0});
    setScriptValueAt<uint8_t>(*light, offsets::Actor::LightType, 1);
    setScriptValueAt<uint8_t>(*light, offsets::Actor::LightBrightness, 64);
    setScriptValueAt<uint8_t>(*light, offsets::Actor::LightRadius, 64);
    // Writes the whole 32-bit word that holds the flag, not a single bit.
    setScriptValueAt<uint32_t>(*light, offsets::Actor::bStatic, 1);
    ASSERT_TRUE(editor->command("light"));
    EXPECT_THAT(document().status(), ::testing::StartsWith("lighting: 1 lights, "));
    // No actor selected: an empty set of lights, not every light.
    document().selectActors({});
    ASSERT_TRUE(editor->command("light selected"));
    EXPECT_THAT(document().status(), ::testing::StartsWith("lighting: 0 lights, "));
    document().selectActors({light});
    ASSERT_TRUE(editor->command("light selected"));
    EXPECT_THAT(document().status(), ::testing::StartsWith("lighting: 1 lights, "));
    EXPECT_THAT(errors.text(), ::testing::HasSubstr(document().status() + "\n"));
    // Builds record nothing, and neither did the fixture's spawn of the light, so the count is
    // still that of the subtraction.
    EXPECT_EQ(undoCount(), 1u);
}

TEST_F(LevelEditVerbs, IntersectCutsTheBuilderBrushByTheLevel) {
    ASSERT_TRUE(editor->command("cube 512 512 512"));
    ASSERT_TRUE(editor->command("csgsubtract"));
    ASSERT_TRUE(editor->command("rebuild"));
    // The new shape reaches 512 to either side on X while the room ends at 256, and on Y and Z it
    // fits inside. It therefore crosses two of the room's walls, which gives the cut something to
    // do.
    ASSERT_TRUE(editor->command("cube 1024 256 256"));
    ASSERT_TRUE(editor->command("deintersect"));
    EXPECT_EQ(document().status(), "deintersect done");
    EXPECT_EQ(undoLabel(), "Brush from deintersection");
    // Unlike the primitives, this change of the builder brush is an undo step; undoing it gives
    // back the uncut box with its six polygons.
    ASSERT_TRUE(editor->command("undo"));
    EXPECT_EQ(builderPolys().polys.size(), 6u);
}

} // namespace
} // namespace hv::editor::test
