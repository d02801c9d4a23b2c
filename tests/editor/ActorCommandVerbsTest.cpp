// The actor command verbs: selecting by rule, name and box, adding at a point, hiding, and the Z clip.
#include "SelectionFixture.h"

#include "brush/EditorGrid.h"
#include "core/ScriptValues.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"

#include <limits>

namespace hv::editor::test {
namespace {

// Three actors placed so that each view's box can tell them apart: the wall near the origin, the
// other far along X, the light far along Y and Z. The tests send whole command lines through run()
// and read back the status, the selection and the undo history.
class ActorCommandVerbs : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        editor->document().buildClassList();
        // The new map's own actors out of every box below.
        for (UObject* actor : editor->document().actors())
            setScriptValueAt(*actor, offsets::Actor::Location, Vector{-5000, -5000, -5000});
        wall = spawn("PathNode", {10, 20, 30});
        // A fixed name lets the tests type it in commands; the other actors keep the names they
        // got when spawned, which are read back from the actors.
        rename(wall, "Wall12");
        other = spawn("PathNode", {600, 20, 30});
        light = spawn("Light", {10, 600, 600});
    }
    static void rename(UObject* actor, const char* name) { actor->name = Name(name); }
    // Writes the whole 32-bit value, and hidden() takes anything but zero as hidden.
    static void hide(UObject* actor) { setScriptValueAt<uint32_t>(*actor, offsets::Actor::bHiddenEd, 1); }
    static bool hidden(UObject* actor) {
        return scriptValueAt<uint32_t>(*actor, offsets::Actor::bHiddenEd) != 0;
    }
    std::vector<std::string> selected() const { return names(editor->document().selectedActors()); }
    // False means the command was refused; the tests then find the reason in status().
    bool run(const std::string& line) { return editor->command(line); }
    const std::string& status() const { return editor->document().status(); }

    UObject* wall = nullptr;
    UObject* other = nullptr;
    UObject* light = nullptr;
};

TEST_F(ActorCommandVerbs, SelectAllNoneAndInvert) {
    hide(other);
    ASSERT_TRUE(run("selectall"));
    const std::vector<UObject*> all = editor->document().selectedActors();
    EXPECT_EQ(status(), "selected " + std::to_string(all.size()) + " actors");
    // One less than all the actors: the hidden one is passed over, while the builder brush is
    // taken, unlike in an inversion.
    EXPECT_EQ(all.size(), editor->document().actors().size() - 1);
    EXPECT_TRUE(editor->document().selection().contains(editor->document().builderBrush()));
    EXPECT_FALSE(editor->document().selection().contains(other));
    ASSERT_TRUE(run("selectnone"));
    EXPECT_EQ(status(), "selected 0 actors");
    EXPECT_TRUE(selected().empty());
    // Inverting never takes the builder brush, and a hidden actor counts as unselected.
    editor->document().selectActors({wall});
    ASSERT_TRUE(run("selectinvert"));
    EXPECT_FALSE(editor->document().selection().contains(wall));
    EXPECT_FALSE(editor->document().selection().contains(editor->document().builderBrush()));
    EXPECT_TRUE(editor->document().selection().contains(light));
}

// With an argument the command looks the class up by name; without one it takes the class of the
// primary selection. An empty selection therefore leaves no class to use.
TEST_F(ActorCommandVerbs, SelectClassByNameOrByThePrimarySelection) {
    ASSERT_TRUE(run("selectclass PathNode"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"Wall12", other->name.str()}));
    editor->document().selectActors({light});
    ASSERT_TRUE(run("selectclass"));
    EXPECT_EQ(selected(), (std::vector<std::string>{light->name.str()}));
    editor->document().selectActors({});
    EXPECT_FALSE(run("selectclass"));
    // The message ends in a space because the class name after it is empty.
    EXPECT_EQ(status(), "no class ");
    EXPECT_FALSE(run("selectclass NoSuchClass"));
    EXPECT_EQ(status(), "no class NoSuchClass");
}

// The whole name in any case: part of a name finds nothing.
TEST_F(ActorCommandVerbs, SelectAddAndToggleByWholeName) {
    EXPECT_FALSE(run("selectadd wall"));
    EXPECT_EQ(status(), "no actor wall");
    ASSERT_TRUE(run("selectadd WALL12"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"Wall12"}));
    EXPECT_EQ(status(), "selected 1 actors");
    // Adding an actor that is already selected succeeds and changes nothing, whereas the toggle
    // below takes it out again.
    ASSERT_TRUE(run("selectadd wall12"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"Wall12"}));
    ASSERT_TRUE(run("selecttoggle Wall12"));
    EXPECT_TRUE(selected().empty());
    EXPECT_EQ(status(), "selected 0 actors");
}

// The four numbers are two opposite corners on the two axes the view shows. Top is X and Y, so the
// other (x 600) and the light (y 600) fall outside 512. Front is X and Z, where only the light, at
// z 600, is above 100. Side is Y and Z, and all three fit within 700.
TEST_F(ActorCommandVerbs, BoxSelectOnTheAxesOfTheView) {
    ASSERT_TRUE(run("boxselect top 0 0 512 512"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"Wall12"}));
    ASSERT_TRUE(run("boxselect front 0 0 700 100"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"Wall12", other->name.str()}));
    ASSERT_TRUE(run("boxselect side 0 0 700 700"));
    EXPECT_EQ(selected(), (std::vector<std::string>{"Wall12", other->name.str(), light->name.str()}));
}

TEST_F(ActorCommandVerbs, AddAtSnapsToTheGridAndTakesTheCameraYaw) {
    editorGrid()->snap = true;
    editorGrid()->gridSize = {16, 16, 16};
    // Pitch and roll are set too, to show below that a new actor takes only the yaw and stands
    // upright.
    editor->viewports().camera().rotation = {100, 2000, 300};
    ASSERT_TRUE(run("addat Light 100 100 -7"));
    UObject* added = editor->document().selection().primary();
    ASSERT_NE(added, nullptr);
    // 100 / 16 is 6.25, which rounds to 6 and gives 96; -7 is less than half a step from zero and
    // gives 0.
    EXPECT_EQ(locationOf(added), (Vector{96, 96, 0}));
    const Rotator r = scriptValueAt<Rotator>(*added, offsets::Actor::Rotation);
    EXPECT_EQ(r.pitch, 0);
    EXPECT_EQ(r.yaw, 2000);
    EXPECT_EQ(r.roll, 0);
    EXPECT_EQ(status(), "added " + added->name.str());
    EXPECT_EQ(editor->document().history().undoLabel(), "Add Light");
    // The class exists but is not one that can be placed in a level, so the refusal differs from
    // that of an unknown class.
    EXPECT_FALSE(run("addat Object 0 0 0"));
    EXPECT_EQ(status(), "cannot add Object");
    EXPECT_FALSE(run("addat Light 0 nan 64"));
    EXPECT_EQ(status(), "addat: nan is not a finite number");
    // 1e39 is a finite double but beyond the float range of about 3.4e38, so it is refused like
    // nan. The message prints the parsed number, hence 1e+39, not the text as typed.
    EXPECT_FALSE(run("addat Light 1e39 0 0"));
    EXPECT_EQ(status(), "addat: 1e+39 is not a finite number");
    // Only the first command counts: a refused one must not leave an undo step behind.
    EXPECT_EQ(editor->document().history().undoCount(), 1u);
}

TEST_F(ActorCommandVerbs, HideAndUnhide) {
    editor->document().selectActors({});
    EXPECT_FALSE(run("hide"));
    EXPECT_EQ(status(), "nothing to hide");
    // Nothing may be hidden at this point, which also lets the count of hidden actors below equal
    // the count of those shown again.
    EXPECT_FALSE(run("unhide"));
    EXPECT_EQ(status(), "no hidden actors");

    editor->document().selectActors({wall});
    ASSERT_TRUE(run("hide unselected"));
    const size_t others = editor->document().actors().size() - 2; // not the wall, not the builder brush
    EXPECT_EQ(status(), "hid " + std::to_string(others) + " actors");
    EXPECT_EQ(editor->document().history().undoLabel(), "Hide Unselected");
    EXPECT_TRUE(hidden(light));
    EXPECT_FALSE(hidden(wall));
    EXPECT_FALSE(hidden(editor->document().builderBrush()));
    // The selection is emptied as well, even though the wall was selected and stays visible.
    EXPECT_TRUE(selected().empty());

    ASSERT_TRUE(run("unhide"));
    EXPECT_EQ(status(), "showing " + std::to_string(others) + " hidden actors");
    EXPECT_EQ(editor->document().history().undoLabel(), "Show All Actors");
    EXPECT_FALSE(hidden(light));
    editor->document().selectActors({light});
    // Without an argument the command hides the selection, under its own undo label.
    ASSERT_TRUE(run("hide"));
    EXPECT_EQ(editor->document().history().undoLabel(), "Hide Selected");
    ASSERT_TRUE(run("undo"));
    // Hiding is recorded as an edit of the actor, so undo brings it back into view.
    EXPECT_FALSE(hidden(light));
}

// Numbers default to the values in force and are not put in order; "brush" takes the builder brush's
// height. Nothing sets a status.
TEST_F(ActorCommandVerbs, ZClip) {
    // A marker text: if any of the zclip commands set a status, the last check would find
    // something else.
    editor->document().setStatus("kept");
    // The first number is the lower bound even when it is the larger one; the two are stored as
    // typed.
    ASSERT_TRUE(run("zclip 512 -512"));
    EXPECT_TRUE(editor->viewports().zClipEnabled());
    EXPECT_EQ(editor->viewports().zClipMin(), 512);
    EXPECT_EQ(editor->viewports().zClipMax(), -512);
    // A word that is not a number reads as 0, which is different from leaving the number out.
    ASSERT_TRUE(run("zclip 8 x"));
    EXPECT_EQ(editor->viewports().zClipMin(), 8);
    EXPECT_EQ(editor->viewports().zClipMax(), 0);
    // With the second number left out, the upper bound keeps its value, the 0 from the command
    // before.
    ASSERT_TRUE(run("zclip 9"));
    EXPECT_EQ(editor->viewports().zClipMin(), 9);
    EXPECT_EQ(editor->viewports().zClipMax(), 0);
    ASSERT_TRUE(run("zclip off"));
    EXPECT_FALSE(editor->viewports().zClipEnabled());

    ASSERT_TRUE(run("cube 64 64 100"));
    // Set again after the cube command, so that the last check speaks for "zclip brush" alone.
    editor->document().setStatus("kept");
    // The cube is 100 high and centred on its actor, so at z 1000 it spans 1000 - 50 to 1000 + 50.
    setScriptValueAt(*editor->document().builderBrush(), offsets::Actor::Location, Vector{0, 0, 1000});
    ASSERT_TRUE(run("zclip brush"));
    EXPECT_TRUE(editor->viewports().zClipEnabled());
    EXPECT_EQ(editor->viewports().zClipMin(), 950);
    EXPECT_EQ(editor->viewports().zClipMax(), 1050);
    EXPECT_EQ(status(), "kept");
}

// A builder brush whose model has no polygon list gives no height to clip to. The command then
// fails and leaves the clip off.
TEST_F(ActorCommandVerbs, ZClipBrushWithoutPolygonsIsOff) {
    ASSERT_TRUE(run("cube"));
    auto* model = dynamic_cast<UModel*>(
        scriptValueAt<UObject*>(*editor->document().builderBrush(), offsets::Actor::Brush));
    // The cast gives null when the brush property holds no model, and the next line writes through
    // the pointer.
    ASSERT_NE(model, nullptr);
    model->polys = nullptr;
    EXPECT_FALSE(run("zclip brush"));
    EXPECT_FALSE(editor->viewports().zClipEnabled());
    // The lower bound is still written: it is the value a search for the lowest point starts from,
    // left as it was because there were no points.
    EXPECT_EQ(editor->viewports().zClipMin(), std::numeric_limits<float>::max());
}

} // namespace
} // namespace hv::editor::test
