// The actor selection: lists, toggles, orthographic clicks, group edits and the end of a drag.
#include "SelectionFixture.h"

#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <climits>

namespace hv::editor::test {
namespace {

// Three nodes in a row along X, spawned in the order a, b, c. That is also their order in the
// level, which the expected lists rely on.
class ActorSelection : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        a = spawn("PathNode", {0, 0, 0});
        b = spawn("PathNode", {100, 0, 0});
        c = spawn("PathNode", {200, 0, 0});
    }

    std::vector<UObject*> selected() { return editor->document().selectedActors(); }
    OrthoView& top() { return editor->viewports().orthoViews()[0]; }

    UObject* a = nullptr;
    UObject* b = nullptr;
    UObject* c = nullptr;
};

TEST_F(ActorSelection, SelectingAListKeepsTheListedPrimaryElseTakesTheFirst) {
    editor->document().selection().select(b);
    // The primary is already b and the list contains it, so it stays, although c is listed first.
    editor->document().selectActors({c, b, a});
    EXPECT_EQ(editor->document().selection().primary(), b);
    EXPECT_EQ(selected(), (std::vector<UObject*>{a, b, c})); // level order, not list order
    EXPECT_EQ(editor->document().status(), "selected 3 actors");

    // Now b is not in the list, so the primary passes to c, the first listed and not the first in
    // the level.
    editor->document().selectActors({c, a});
    EXPECT_EQ(editor->document().selection().primary(), c);
    EXPECT_EQ(selected(), (std::vector<UObject*>{a, c}));

    editor->document().selectActors({b});
    EXPECT_EQ(editor->document().status(), "selected 1 actors");
    editor->document().selectActors({});
    EXPECT_EQ(editor->document().selection().primary(), nullptr);
    EXPECT_TRUE(editor->document().selection().actors().empty());
    EXPECT_EQ(editor->document().status(), "selected 0 actors");
}

TEST_F(ActorSelection, TogglingThePrimaryPassesItToTheFirstRemainingInLevelOrder) {
    editor->document().selectActors({c, b, a});
    ASSERT_EQ(editor->document().selection().primary(), c);
    // Toggling leaves the status alone, unlike selecting a list, and this text would show any
    // change.
    editor->document().setStatus("kept");
    // Clears the changed flag, so that the check below can only be met by the toggle.
    editor->document().selection().markShown();
    editor->document().toggleActor(c);
    // The list was given as c, b, a, so going by list order would have picked b.
    EXPECT_EQ(editor->document().selection().primary(), a);
    EXPECT_EQ(selected(), (std::vector<UObject*>{a, b}));
    EXPECT_TRUE(editor->document().selection().changed());
    EXPECT_EQ(editor->document().status(), "kept");

    // An actor toggled back in becomes the primary at once.
    editor->document().toggleActor(c);
    EXPECT_EQ(editor->document().selection().primary(), c);
    EXPECT_EQ(selected(), (std::vector<UObject*>{a, b, c}));

    // The only selected actor toggled off leaves nothing.
    editor->document().selection().select(b);
    editor->document().toggleActor(b);
    EXPECT_EQ(editor->document().selection().primary(), nullptr);
    EXPECT_TRUE(selected().empty());
    // A toggle of null is accepted and ignored.
    editor->document().toggleActor(nullptr);
    EXPECT_TRUE(selected().empty());
}

// The flag chooses between replacing the selection (false) and toggling within it (true).
TEST_F(ActorSelection, SelectOrToggle) {
    editor->document().selectOrToggle(a, false);
    editor->document().selectOrToggle(b, true);
    EXPECT_EQ(selected(), (std::vector<UObject*>{a, b}));
    EXPECT_EQ(editor->document().selection().primary(), b);
    editor->document().selectOrToggle(c, false);
    EXPECT_EQ(selected(), (std::vector<UObject*>{c}));
}

TEST_F(ActorSelection, ClickOnAnActorOfTheGroupKeepsTheGroupAndStartsADrag) {
    editor->document().selectActors({a, b, c});
    // The group stays the same, so only the change of primary can set the flag again.
    editor->document().selection().markShown();
    editor->viewports().beginOrthoClick(top(), b);
    EXPECT_EQ(editor->document().selection().primary(), b);
    EXPECT_EQ(selected().size(), 3u);
    EXPECT_TRUE(editor->document().selection().changed());
    EXPECT_TRUE(editor->viewports().actorDrag().active);
    // The drag starts from the clicked actor's own position, x 100 for b, and its target begins
    // there too.
    EXPECT_EQ(editor->viewports().actorDrag().start.x, 100.0f);
    EXPECT_EQ(editor->viewports().actorDrag().target.x, 100.0f);
    // The click itself opens the transaction, before anything has moved, so the old positions are
    // the ones recorded.
    ASSERT_TRUE(editor->document().history().isRecording());
    // Committed by hand, because the label can be read only from a finished step. It gives a count
    // for a group and the name for a single actor.
    editor->document().history().commit();
    EXPECT_EQ(editor->document().history().undoLabel(), "Move 3 actors");
}

TEST_F(ActorSelection, ClickOnAnUnselectedActorSelectsItAlone) {
    editor->document().selectActors({a, b});
    editor->viewports().beginOrthoClick(top(), c);
    EXPECT_EQ(selected(), (std::vector<UObject*>{c}));
    editor->document().history().commit();
    EXPECT_EQ(editor->document().history().undoLabel(), "Move " + c->name.str());
}

// With Ctrl held the click only edits the selection: starting a drag as well would open a
// transaction for a move nobody asked for.
TEST_F(ActorSelection, CtrlClickTogglesWithoutADrag) {
    editor->document().selectActors({a, b});
    io->KeyCtrl = true;
    editor->viewports().beginOrthoClick(top(), a);
    EXPECT_EQ(selected(), (std::vector<UObject*>{b}));
    EXPECT_FALSE(editor->viewports().actorDrag().active);
    EXPECT_FALSE(editor->document().history().isRecording());
}

TEST_F(ActorSelection, ClickOnEmptySpaceStartsABox) {
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl);
        // Selects the group afresh on each pass, since the plain click of the first pass has
        // emptied it.
        editor->document().selectActors({a, b});
        io->KeyCtrl = ctrl;
        io->MousePos = ImVec2(30, 40);
        editor->viewports().beginOrthoClick(top(), nullptr);
        // A plain click on nothing clears the selection, while Ctrl keeps it so that the box can
        // add to it.
        EXPECT_EQ(selected().size(), ctrl ? 2u : 0u);
        EXPECT_TRUE(editor->viewports().selectionBox().active);
        // The box remembers the view it was begun in, besides the mouse position in that view's
        // window.
        EXPECT_EQ(editor->viewports().selectionBox().view, &top());
        EXPECT_EQ(editor->viewports().selectionBox().start, (std::array<float, 2>{30, 40}));
        EXPECT_FALSE(editor->viewports().actorDrag().active);
    }
}

// A cached outline holds the shape where the actor stood, so it must go when the actor moves or
// turns. Actors outside the selection keep theirs.
TEST_F(ActorSelection, GroupMovesAndRotationsDropTheCachedOutlines) {
    editor->document().selectActors({a, c});
    for (UObject* actor : {a, b, c})
        editor->viewports().cachedBrushEdges(actor);
    ASSERT_EQ(editor->viewports().brushEdgeCache().size(), 3u);
    editor->viewports().moveSelection({1, 2, 3});
    EXPECT_EQ(locationOf(a).x, 1.0f);
    EXPECT_EQ(locationOf(a).z, 3.0f);
    EXPECT_EQ(locationOf(b).x, 100.0f);
    EXPECT_EQ(locationOf(c).y, 2.0f);
    EXPECT_FALSE(editor->viewports().brushEdgeCache().contains(a));
    EXPECT_TRUE(editor->viewports().brushEdgeCache().contains(b));

    // The move has just dropped this outline; without filling it again the check after the turn
    // would prove nothing.
    editor->viewports().cachedBrushEdges(a);
    ASSERT_TRUE(editor->viewports().brushEdgeCache().contains(a));
    // Both ends of the integer range: one more than INT32_MAX must give INT32_MIN, and one less
    // than INT32_MIN must give INT32_MAX.
    setScriptValueAt(*a, offsets::Actor::Rotation, Rotator{INT32_MAX, -5, INT32_MIN});
    editor->viewports().rotateSelection({1, 2048, -1});
    const Rotator r = scriptValueAt<Rotator>(*a, offsets::Actor::Rotation);
    EXPECT_EQ(r.pitch, INT32_MIN); // wraps rather than overflowing
    EXPECT_EQ(r.yaw, 2043);
    EXPECT_EQ(r.roll, INT32_MAX);
    EXPECT_EQ(scriptValueAt<Rotator>(*c, offsets::Actor::Rotation).yaw, 2048);
    EXPECT_FALSE(editor->viewports().brushEdgeCache().contains(a));
    // Moving and turning open no transaction of their own. The caller has to begin one if the
    // change is to be undone.
    EXPECT_FALSE(editor->document().history().isRecording());
}

TEST_F(ActorSelection, DeletableSelectionLeavesOutTheLevelInfoAndTheBuilderBrush) {
    // Selects everything, including the two actors that must be left out, so that the filter has
    // something to remove.
    editor->document().selectActors(editor->document().actors());
    std::vector<UObject*> expected;
    for (UObject* actor : editor->document().actors())
        if (actor != editor->document().levelInfo() && actor != editor->document().builderBrush())
            expected.push_back(actor);
    EXPECT_EQ(editor->document().deletableSelection(), expected);
    // Makes sure that both excluded actors really were in the level's list; otherwise the loop
    // above would have skipped nothing.
    EXPECT_EQ(expected.size(), editor->document().actors().size() - 2);
}

// A drag that ends where it started leaves no undo step; one that moved commits, movers storing their key.
TEST_F(ActorSelection, DragEndCommitsOnlyAMove) {
    editor->viewports().beginOrthoClick(top(), a);
    // No mouse button is down, so the drag ends here, and with no actor moved its transaction is
    // dropped.
    editor->viewports().finishActorDrag();
    EXPECT_FALSE(editor->viewports().actorDrag().active);
    EXPECT_FALSE(editor->document().history().isRecording());
    EXPECT_EQ(editor->document().history().undoCount(), 0u);

    UObject* mover = spawn("Mover", {0, 0, 0});
    editor->document().selectActors({a, mover});
    editor->viewports().beginOrthoClick(top(), a);
    editor->viewports().moveSelection({16, 0, 0});
    io->MouseDown[0] = true; // still held: nothing yet
    // Does nothing while the left button is down, so the transaction stays open and further moves
    // still belong to the same step.
    editor->viewports().finishActorDrag();
    EXPECT_TRUE(editor->document().history().isRecording());
    io->MouseDown[0] = false;
    editor->viewports().finishActorDrag();
    EXPECT_EQ(editor->document().history().undoCount(), 1u);
    EXPECT_EQ(editor->document().history().undoLabel(), "Move 2 actors");
    // The mover's base position follows the move from 0 to 16 when the drag ends; moving the actor
    // alone does not explain it.
    EXPECT_EQ(scriptValueAt<Vector>(*mover, offsets::Mover::BasePos).x, 16.0f);
    ASSERT_TRUE(editor->document().history().undo());
    EXPECT_EQ(locationOf(a).x, 0.0f);
}

TEST_F(ActorSelection, DragEndWithoutATransactionOnlyEndsTheDrag) {
    editor->viewports().beginOrthoClick(top(), a);
    // Takes the transaction away in the middle of the drag, which itself stays active.
    editor->document().history().cancel();
    ASSERT_TRUE(editor->viewports().actorDrag().active);
    editor->viewports().moveSelection({16, 0, 0});
    // The drag must still end, or the actor would go on following the mouse; the move is kept but
    // cannot be undone.
    editor->viewports().finishActorDrag();
    EXPECT_FALSE(editor->viewports().actorDrag().active);
    EXPECT_EQ(editor->document().history().undoCount(), 0u);
}

} // namespace
} // namespace hv::editor::test
