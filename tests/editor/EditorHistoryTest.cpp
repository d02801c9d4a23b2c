/*
 * Checks the editor's undo history on property blocks, the level's actor list and model geometry.
 * An edit runs between begin, which records the named objects as they are, and commit, which
 * records them again and pushes the pair on the undo stack; undo and redo then move that entry
 * between the two stacks while writing one side back. Objects are changed directly between the
 * calls, so begin has to come before the first change. The fixture builds a script class and a
 * level for each test, and the tests compare the live objects with what they held before.
 */
#include "editor/level/EditorHistory.h"

#include "package/PropertyBlock.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hv {
namespace {

using test::valueOf;

// A class whose block owns memory three ways: a string, a dynamic array and a struct holding a string.
class History : public ::testing::Test {
protected:
    void SetUp() override {
        UClass* object = test::makeObjectClass();
        test::ClassBuilder thing("Thing", object);
        // Text is declared first, so the struct's address is also the address of its string;
        // setState and state rely on that when they cast the value of Nested.
        UStruct* inner = thing.structType("Inner").strProperty("Text").intProperty("N").build();
        cls = thing.strProperty("Label")
                  .arrayProperty("Numbers", test::makeProperty(PropertyKind::Int))
                  .structProperty("Nested", inner)
                  .intProperty("Count")
                  .build();
        level = test::makeObject<ULevel>("MyLevel");
    }

    UObject* thing(const char* name, const std::string& label = "start") {
        UObject* made = test::makeObject<UObject>(name, nullptr, cls);
        // The block has to be set up before setState assigns to the strings and the array in it.
        initPropertyBlock(*made);
        setState(made, label, {1, 2, 3}, "inner " + label, 7);
        return made;
    }

    static void setState(UObject* o, const std::string& label, std::vector<int32_t> numbers,
                         const std::string& text, int32_t count) {
        valueOf<ScriptString>(o, "Label") = label;
        ScriptArray& array = valueOf<ScriptArray>(o, "Numbers");
        // The array's size is in bytes, so three numbers take 12. An empty vector skips the copy,
        // as its data pointer may be null.
        array.resize(numbers.size() * 4);
        if (!numbers.empty())
            std::memcpy(array.data(), numbers.data(), array.size());
        *reinterpret_cast<ScriptString*>(o->propertyValue(Name("Nested"))) = text;
        valueOf<int32_t>(o, "Count") = count;
    }

    // Flattens the values into one string, so a single comparison covers them all. A new thing
    // gives "start|1,2,3,|inner start|7|" followed by its pendingKill.
    static std::string state(UObject* o) {
        const ScriptArray& array = valueOf<ScriptArray>(o, "Numbers");
        std::string numbers;
        for (size_t i = 0; i + 4 <= array.size(); i += 4) {
            int32_t n = 0;
            std::memcpy(&n, array.data() + i, 4);
            numbers += std::to_string(n) + ",";
        }
        return valueOf<ScriptString>(o, "Label") + "|" + numbers + "|" +
               *reinterpret_cast<ScriptString*>(o->propertyValue(Name("Nested"))) + "|" +
               std::to_string(valueOf<int32_t>(o, "Count")) + "|" + std::to_string(o->pendingKill);
    }

    UClass* cls = nullptr;
    ULevel* level = nullptr;
    EditorHistory history;
};

TEST_F(History, UndoAndRedoSwapWholeDeepCopies) {
    UObject* a = thing("A");
    const std::string before = state(a);
    history.begin(level, {a}, "Edit A");
    // The array grows from three numbers to six and the strings get longer, so undo must bring
    // back sizes as well as contents.
    setState(a, std::string(100, 'x'), {9, 8, 7, 6, 5, 4}, std::string(64, 'y'), 42);
    history.commit();
    const std::string after = state(a);
    // Changing the live block after the commit must not reach either snapshot.
    setState(a, "scribble", {}, "", 0);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(state(a), before);
    // Redo gives the state at the commit, not the scribble that undo overwrote.
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(state(a), after);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(state(a), before);
    // With nothing left to undo the call returns false, and the entry already on the redo stack
    // stays there.
    EXPECT_FALSE(history.undo());
    EXPECT_EQ(history.redoCount(), 1u);
}

TEST_F(History, CountsAndLabels) {
    EXPECT_EQ(history.undoLabel(), "");
    EXPECT_EQ(history.redoLabel(), "");
    EXPECT_EQ(history.undoCount(), 0u);
    EXPECT_FALSE(history.redo());
    // A transaction needs neither a level nor any objects to count as a step.
    history.begin(nullptr, {}, "First");
    history.commit();
    history.begin(level, {thing("A")}, "Brush from intersection");
    EXPECT_TRUE(history.isRecording());
    history.commit();
    EXPECT_FALSE(history.isRecording());
    EXPECT_EQ(history.undoLabel(), "Brush from intersection");
    EXPECT_EQ(history.redoCount(), 0u);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(history.redoLabel(), "Brush from intersection");
    // The undone entry took its label to the redo stack, so the one below it is now on top.
    EXPECT_EQ(history.undoLabel(), "First");
    EXPECT_EQ(history.undoCount(), 1u);
}

// The transitions the edits rely on.
TEST_F(History, PendingCommitCancelAndRedoStack) {
    UObject* a = thing("A");
    history.begin(nullptr, {a}, "One");
    setState(a, "one", {}, "", 1);
    history.commit();
    ASSERT_TRUE(history.undo());
    ASSERT_EQ(history.redoCount(), 1u);

    // Commit with nothing pending leaves the redo stack alone.
    history.commit();
    EXPECT_EQ(history.redoCount(), 1u);
    EXPECT_EQ(history.undoCount(), 0u);

    // Cancel after a partial edit restores nothing and leaves the redo stack.
    history.begin(nullptr, {a}, "Partial");
    setState(a, "partial", {}, "", 2);
    history.cancel();
    EXPECT_EQ(valueOf<ScriptString>(a, "Label"), "partial");
    EXPECT_EQ(history.redoCount(), 1u);
    EXPECT_EQ(history.undoCount(), 0u);

    // Begin twice: the first is dropped unrestored, the second's before-side is the state it saw.
    history.begin(nullptr, {a}, "Dropped");
    setState(a, "first edit", {}, "", 3);
    history.begin(nullptr, {a}, "Kept");
    setState(a, "second edit", {}, "", 4);
    history.commit();
    // The dropped transaction left no entry: two begins and one commit make one step.
    EXPECT_EQ(history.undoCount(), 1u);
    EXPECT_EQ(history.redoCount(), 0u); // any commit empties it
    EXPECT_EQ(history.undoLabel(), "Kept");
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(valueOf<ScriptString>(a, "Label"), "first edit");

    // An empty transaction is pushed, empties the redo stack, and undoes to nothing.
    history.begin(nullptr, {}, "Nothing");
    history.commit();
    EXPECT_EQ(history.redoCount(), 0u);
    // Undo returns true because a step was taken, even though it had nothing to restore.
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(valueOf<ScriptString>(a, "Label"), "first edit");
}

TEST_F(History, NullsAndRepeatsTakeOneState) {
    UObject* a = thing("A");
    UObject* b = thing("B");
    // Six entries give two states, in the order in which the objects first appear. Nulls are
    // passed over.
    history.begin(nullptr, {nullptr, a, b, a, nullptr, b}, "Twice");
    ASSERT_NE(history.pending, nullptr);
    ASSERT_EQ(history.pending->objects.size(), 2u);
    EXPECT_EQ(history.pending->objects[0].object, a);
    EXPECT_EQ(history.pending->objects[1].object, b);
    // Without a class or a block an object is taken without a snapshot and left alone by undo.
    UObject* bare = test::makeObject<UObject>("Bare");
    history.begin(nullptr, {bare}, "Bare");
    EXPECT_EQ(history.pending->objects.at(0).before, nullptr);
    history.commit();
    // The step itself still counts, so undo returns true.
    EXPECT_TRUE(history.undo());
}

TEST_F(History, SpawnAndDeleteGoThroughTheActorList) {
    UObject* keep = thing("Keep");
    UObject* doomed = thing("Doomed");
    // The null is an empty slot in the list. It has to survive each undo and redo, or the indices
    // after it would shift.
    level->actors = {keep, nullptr, doomed};

    // Spawning, with no object named: undo deletes the new actor and drops it from the list.
    UObject* spawned = thing("Spawned");
    // The new actor is found from the difference between the actor lists at begin and commit, so
    // the level must be passed even when no object is.
    history.begin(level, {}, "Spawn");
    level->actors.push_back(spawned);
    history.commit();
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(spawned->pendingKill, 1);
    EXPECT_EQ(level->actors, (std::vector<UObject*>{keep, nullptr, doomed}));
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(spawned->pendingKill, 0);
    EXPECT_EQ(level->actors.back(), spawned);

    // Deleting: undo brings the same object back at its index with its flag cleared.
    history.begin(level, {doomed}, "Delete");
    doomed->pendingKill = 1;
    level->actors.erase(level->actors.begin() + 2);
    history.commit();
    ASSERT_TRUE(history.undo());
    // The deleted actor returns to index 2, ahead of the spawned one, and is not appended at the
    // end.
    EXPECT_EQ(level->actors, (std::vector<UObject*>{keep, nullptr, doomed, spawned}));
    EXPECT_EQ(doomed->pendingKill, 0);
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(doomed->pendingKill, 1);
    EXPECT_EQ(level->actors, (std::vector<UObject*>{keep, nullptr, spawned}));
}

TEST_F(History, ModelArraysComeBackToTheirLengthsAndTheRevisionGrows) {
    auto* model = test::makeObject<UModel>("Model");
    auto* polys = test::makeObject<UPolys>("Polys");
    auto* otherPolys = test::makeObject<UPolys>("OtherPolys");
    model->polys = polys;
    model->points = {{1, 2, 3}, {4, 5, 6}};
    model->nodes.resize(3);
    model->nodes[1].surf = 5;
    model->lightBits = {1, 2, 3, 4, 5};
    model->rootOutside = 1;
    model->sharedSideCount = 6;
    model->leafHulls = {4, 0};
    model->boundingBox = {{-1, -1, -1}, {1, 1, 1}, 1};
    model->boundingSphere = {0, 0, 0, 1.7f};
    Poly square;
    square.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    polys->polys = {square, square};
    const uint32_t revision = model->revision;

    // Both objects are named because the faces live in the UPolys; the model holds only a pointer
    // to it.
    history.begin(nullptr, {model, polys}, "Brush edit");
    model->points.resize(40);
    model->nodes.clear();
    model->lightBits.push_back(9);
    model->rootOutside = 0;
    model->sharedSideCount = 11;
    model->linked = 1;
    model->leafHulls.clear();
    // Only the pointer changes here. Undo must point the model back at the first UPolys, whose
    // contents are restored separately.
    model->polys = otherPolys;
    model->boundingSphere.radius = 99.0f;
    // This changes a vertex inside a face, so a snapshot that shared its vertex arrays with the
    // live faces would show 7 after undo.
    polys->polys[0].vertices[2] = {7, 7, 7};
    polys->polys.push_back(square);
    history.commit();

    ASSERT_TRUE(history.undo());
    ASSERT_EQ(model->points.size(), 2u);
    EXPECT_EQ(model->points[1].y, 5.0f);
    ASSERT_EQ(model->nodes.size(), 3u);
    EXPECT_EQ(model->nodes[1].surf, 5);
    EXPECT_EQ(model->lightBits, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(model->rootOutside, 1);
    EXPECT_EQ(model->sharedSideCount, 6);
    EXPECT_EQ(model->linked, 0);
    EXPECT_EQ(model->leafHulls, (std::vector<int32_t>{4, 0}));
    EXPECT_EQ(model->polys, polys);
    EXPECT_EQ(model->boundingSphere.radius, 1.7f);
    ASSERT_EQ(polys->polys.size(), 2u);
    EXPECT_EQ(polys->polys[0].vertices[2].z, 0.0f);
    // The revision is not restored with the rest but grows by one on undo and again on redo, so a
    // copy remembered under an earlier number can be told to be out of date. Begin and commit
    // leave it alone.
    EXPECT_EQ(model->revision, revision + 1);

    ASSERT_TRUE(history.redo());
    EXPECT_EQ(model->points.size(), 40u);
    EXPECT_TRUE(model->nodes.empty());
    EXPECT_EQ(model->polys, otherPolys);
    EXPECT_EQ(polys->polys.size(), 3u);
    EXPECT_EQ(polys->polys[0].vertices[2].z, 7.0f);
    EXPECT_EQ(model->revision, revision + 2);
}

// A class laid out again after the snapshot (a script recompile) is not written through the old copy.
TEST_F(History, ASnapshotOfAnotherLayoutIsSkipped) {
    UObject* a = thing("A");
    history.begin(nullptr, {a}, "Edit");
    setState(a, "edited", {5}, "edited", 1);
    history.commit();
    const int64_t size = cls->size;
    // A changed class size stands in for the new layout. Writing the old block over the object
    // would put values at the wrong offsets.
    cls->size = size + 8;
    // The step moves to the redo stack although the object was skipped, so the label stays
    // "edited".
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(valueOf<ScriptString>(a, "Label"), "edited");
    cls->size = size;
    // With the old size back the same snapshots fit again: redo writes the edited side, and the
    // next undo finally restores "start".
    EXPECT_TRUE(history.redo());
    EXPECT_TRUE(history.undo());
    EXPECT_EQ(valueOf<ScriptString>(a, "Label"), "start");
}

} // namespace
} // namespace hv
