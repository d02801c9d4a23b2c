// The component edit mode: "editmode", "gizmo", the selection, "extrude", the mode keys and the toolbar.
#include "SelectionFixture.h"

#include "brush/BrushFrame.h"
#include "core/ScriptValues.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace hv::editor::test {
namespace {

// Each test starts with a freshly spawned brush at the origin as the selected actor. Commands go
// in as text through the editor, and the results are read back from the brush tools, the
// document's status and the brush's own polys.
class ComponentMode : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        brush = spawnBrush({0, 0, 0});
        editor->document().selection().select(brush);
    }
    BrushTools& tools() { return editor->brushTools(); }
    bool run(const std::string& line) { return editor->command(line); }
    const std::string& status() { return editor->document().status(); }
    // This refers to the brush's live polys, not a copy. A test that needs the state before a
    // command has to copy the vector first, as the failing extrusions do.
    std::vector<Poly>& polys() { return brushModelOf(*brush)->polys->polys; }
    // The cube's face whose brush-space normal is this one.
    Component face(const Vector& normal) {
        // A squared distance under 1e-6 allows normals to differ by just under 0.001, so rounding
        // does not hide a face. The first match is returned as a copy of its corners, which stays
        // as it was when the brush changes.
        for (const Poly& p : polys())
            if (sizeSquared(p.normal - normal) < 1e-6f)
                return p.vertices;
        // The fatal ASSERT macros need a void function, so the failure is recorded here and the
        // test goes on with an empty component.
        ADD_FAILURE() << "no such face";
        return {};
    }
    UObject* brush = nullptr;
};

TEST_F(ComponentMode, EditModeMatchesTheWholeArgumentInAnyCase) {
    struct Case {
        const char* line;
        bool result;
        const char* status;
        EditMode mode;
    };
    // The order of the rows matters, because each one starts in the mode the row before left. The
    // two refused lines expect Vertex since a failure keeps the mode. The trailing blank in
    // "editmode face " is part of the argument, so it spoils the match and comes back in the
    // message; without an argument the message ends right after its own blank.
    const Case cases[] = {
        {"editmode VERTEX", true, "Vertex mode", EditMode::Vertex},
        {"editmode face ", false, "unknown edit mode face ", EditMode::Vertex},
        {"editmode", false, "unknown edit mode ", EditMode::Vertex},
        {"editmode Face", true, "Face mode", EditMode::Face},
        {"editmode object", true, "Object mode", EditMode::Object},
    };
    EXPECT_EQ(tools().editMode(), EditMode::Object);
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Move);
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.result) << c.line;
        EXPECT_EQ(status(), c.status) << c.line;
        EXPECT_EQ(tools().editMode(), c.mode) << c.line;
    }
}

TEST_F(ComponentMode, ARepeatedModeKeepsTheSelectionAnotherClearsIt) {
    ASSERT_TRUE(run("editmode vertex"));
    tools().selectComponent({{128, 128, 128}}, false);
    // Naming the current mode again is no change of mode, so the vertex stays selected; the switch
    // to edge below empties the selection.
    ASSERT_TRUE(run("editmode vertex"));
    EXPECT_EQ(tools().componentSelection().size(), 1u);
    ASSERT_TRUE(run("editmode edge"));
    EXPECT_TRUE(tools().componentSelection().empty());
}

TEST_F(ComponentMode, GizmoModesAndExtrudeOnlyInFaceMode) {
    // A marker text: finding it unchanged further down shows that the three accepted gizmo
    // commands write no status.
    editor->document().setStatus("before");
    ASSERT_TRUE(run("gizmo rotate"));
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Rotate);
    // An unknown word is not an error here: the command succeeds and falls back to Move. Rotate
    // was set just before, so the fallback is visible.
    ASSERT_TRUE(run("gizmo foo"));
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Move);
    ASSERT_TRUE(run("gizmo off"));
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Off);
    EXPECT_EQ(status(), "before");
    // The refusal is not without effect: the gizmo was off and stands at Move afterwards.
    EXPECT_FALSE(run("gizmo extrude"));
    EXPECT_EQ(status(), "extrude needs face mode");
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Move);
    ASSERT_TRUE(run("editmode face"));
    ASSERT_TRUE(run("gizmo extrude"));
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Extrude);
    // Extrude survives a repeated face mode, but leaving face mode turns it back into Move, as it
    // is refused elsewhere.
    ASSERT_TRUE(run("editmode face"));
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Extrude);
    ASSERT_TRUE(run("editmode object"));
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Move);
}

TEST_F(ComponentMode, ClicksAddToggleAndKeepTheSelection) {
    ASSERT_TRUE(run("editmode vertex"));
    const Component a{{128, 128, 128}};
    const Component b{{-128, 128, 128}};
    tools().selectComponent(a, false);
    EXPECT_EQ(status(), "selected 1 vertex");
    tools().selectComponent(b, true);
    // The plural is the bare word with an "s", for zero as well as for two, and the status is
    // compared letter by letter.
    EXPECT_EQ(status(), "selected 2 vertexs");
    // A plain click on a selected vertex, a little off, keeps both.
    tools().selectComponent({{128.05f, 128, 128}}, false);
    // The vectors are compared exactly and in order, so this also shows that the stored corner is
    // still at 128 and was not replaced by the clicked 128.05.
    EXPECT_EQ(tools().componentSelection(), (std::vector<Component>{a, b}));
    // With the second argument true, a click on a selected component takes it out, and on any
    // other adds it.
    tools().selectComponent(a, true);
    EXPECT_EQ(tools().componentSelection(), (std::vector<Component>{b}));
    EXPECT_EQ(status(), "selected 1 vertex");
    tools().selectComponent(b, true);
    EXPECT_EQ(status(), "selected 0 vertexs");
    tools().selectComponent(a, false);
    // A plain click on a component that is not selected replaces the whole selection, so only b is
    // left.
    tools().selectComponent(b, false);
    EXPECT_EQ(tools().componentSelection(), (std::vector<Component>{b}));
}

TEST_F(ComponentMode, ComponentsAreEqualByPositionsInAnyOrder) {
    const Component quad{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The corners come in another order and one is 0.05 off, which is still within the tolerance;
    // the 0.2 in the last case is not.
    EXPECT_TRUE(sameComponent(quad, {{0, 1, 0}, {0.05f, 0, 0}, {1, 1, 0}, {1, 0, 0}}));
    // A differing number of corners is refused whichever side has fewer, so a triangle never
    // equals the quad that contains it.
    EXPECT_FALSE(sameComponent(quad, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_FALSE(sameComponent({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, quad));
    // Every position must find a partner: the first three of the quad with one far corner is no match.
    EXPECT_FALSE(sameComponent(quad, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1.2f, 0}}));
}

TEST_F(ComponentMode, SelectedPositionsOnceInTheOrderFirstMet) {
    ASSERT_TRUE(run("editmode edge"));
    // These edges do not belong to the cube: selectComponent takes the positions it is given,
    // which lets the test choose its own near-duplicates.
    tools().selectComponent({{0, 0, 0}, {10, 0, 0}}, true);
    // 10.05 is close enough to the 10 already met to count as the same corner, and the first one
    // met is the one kept. In the next edge (0.01, 10, 0) is near no earlier corner, so it is
    // listed with its 0.01 intact.
    tools().selectComponent({{10.05f, 0, 0}, {10, 10, 0}}, true);
    tools().selectComponent({{0, 0, 0}, {0.01f, 10, 0}}, true);
    EXPECT_EQ(tools().selectedVertexPositions(),
              (std::vector<Vector>{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0.01f, 10, 0}}));
}

TEST_F(ComponentMode, AnotherActorOrAnUndoEmptiesTheSelection) {
    ASSERT_TRUE(run("editmode face"));
    tools().selectComponent(face({0, 0, 1}), false);
    ASSERT_TRUE(run("extrude 16"));
    // The face is still selected after the extrusion, so it is the undo that empties the
    // selection.
    EXPECT_EQ(tools().componentSelection().size(), 1u);
    ASSERT_TRUE(run("undo"));
    EXPECT_TRUE(tools().componentSelection().empty());
    // Selected again, because the undo left nothing that a change of actor could clear.
    tools().selectComponent(face({0, 0, 1}), false);
    editor->document().selection().select(spawn("PathNode", {0, 0, 0}));
    EXPECT_TRUE(tools().componentSelection().empty());
}

// A brush twice as long along its own X and turned a quarter about Z: its two X faces each move 32 world
// units inwards along their own world normals, which is 16 brush units. (Faces that share corners would
// not do: the first one's corners move in its neighbours, and the second is then no longer found.)
TEST_F(ComponentMode, ExtrudeMovesEachFaceInWorldUnitsAndTheSelectionFollows) {
    setBrushScale(*brush, {2, 1, 1});
    setScriptValueAt(*brush, offsets::Actor::Rotation, Rotator{0, 16384, 0});
    ASSERT_TRUE(run("editmode face"));
    tools().selectComponent(face({1, 0, 0}), true);
    tools().selectComponent(face({-1, 0, 0}), true);
    // Taken before the command, to show that moving two faces adds one undo entry and not one per
    // face.
    const size_t entries = editor->document().history().undoCount();
    ASSERT_TRUE(run("extrude -32"));
    EXPECT_EQ(status(), "Extrude faces");
    EXPECT_EQ(editor->document().history().undoCount(), entries + 1);
    EXPECT_EQ(editor->document().history().undoLabel(), "Extrude faces");
    // Fatal on a mismatch, because the lines below index both entries. They keep the order in
    // which the faces were selected.
    ASSERT_EQ(tools().componentSelection().size(), 2u);
    // The 32 world units are divided by the scale of 2, so the face goes from 128 to 128 - 16 =
    // 112 in brush space.
    for (const Vector& p : tools().componentSelection()[0])
        EXPECT_NEAR(p.x, 112.0f, 1e-3f);
    for (const Vector& p : tools().componentSelection()[1])
        EXPECT_NEAR(p.x, -112.0f, 1e-3f);
    // A selection holds positions and no link to a poly. Had it not been moved along with the
    // face, it would still name corners at 128 and match nothing in the brush.
    EXPECT_TRUE(sameComponent(face({1, 0, 0}), tools().componentSelection()[0]));
    EXPECT_TRUE(sameComponent(face({-1, 0, 0}), tools().componentSelection()[1]));
    // In the world the two faces, 512 apart along Y before, now stand 448 apart.
    const Vector plus = brushToWorld(*brush, face({1, 0, 0}).front());
    const Vector minus = brushToWorld(*brush, face({-1, 0, 0}).front());
    EXPECT_NEAR(std::fabs(plus.y - minus.y), 448.0f, 1e-2f);
    ASSERT_TRUE(run("undo"));
    for (const Vector& p : face({1, 0, 0}))
        EXPECT_FLOAT_EQ(p.x, 128.0f);
}

TEST_F(ComponentMode, ExtrudeIsRefusedOutsideFaceModeAndFailsWithoutAnOffset) {
    ASSERT_TRUE(run("editmode edge"));
    // Something is selected here, so the first refusal comes from the mode. The switch to face
    // mode then clears it, and the second refusal comes from the empty selection; both give the
    // same message.
    tools().selectComponent({{128, 128, 128}, {-128, 128, 128}}, false);
    EXPECT_FALSE(run("extrude 16"));
    EXPECT_EQ(status(), "select faces in face mode to extrude");
    ASSERT_TRUE(run("editmode face"));
    EXPECT_FALSE(run("extrude 16"));
    EXPECT_EQ(status(), "select faces in face mode to extrude");

    // With a face selected in face mode the command gets past that check, so the failures below
    // come from the extrusion itself and carry another status.
    tools().selectComponent(face({0, 0, 1}), false);
    const std::vector<Poly> before = polys();
    const size_t entries = editor->document().history().undoCount();
    EXPECT_FALSE(run("extrude nan"));
    EXPECT_EQ(status(), "Extrude faces failed");
    // A frame without an inverse has no world normal to follow.
    setBrushScale(*brush, {1, 0, 1});
    EXPECT_FALSE(run("extrude 16"));
    EXPECT_EQ(status(), "Extrude faces failed");
    // Neither failure may leave an undo entry or a moved corner behind. The sizes are compared
    // first so that the loop cannot index past the end.
    EXPECT_EQ(editor->document().history().undoCount(), entries);
    ASSERT_EQ(polys().size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(polys()[i].vertices, before[i].vertices);
}

class ModeKeys : public ComponentMode {
protected:
    void SetUp() override {
        ComponentMode::SetUp();
        // ImGui wants a built font atlas, a display size and a positive time step before a frame
        // can begin, and no window or renderer supplies them here.
        io->Fonts->Build();
        io->DisplaySize = ImVec2(800, 600);
        io->DeltaTime = 1.0f / 60.0f;
    }

    // One frame with exactly these keys held; with `typing` a text field has the keyboard.
    void frame(std::initializer_list<ImGuiKey> keys, bool typing = false, bool popup = false) {
        // Only the differences from the last frame are sent: keys no longer listed go up, new ones
        // go down. A key listed in two frames running is therefore held and not pressed anew, so
        // tests put an empty frame between two presses.
        const std::vector<ImGuiKey> now(keys);
        for (ImGuiKey key : held)
            if (std::find(now.begin(), now.end(), key) == now.end())
                io->AddKeyEvent(key, false);
        for (ImGuiKey key : now)
            if (std::find(held.begin(), held.end(), key) == held.end())
                io->AddKeyEvent(key, true);
        held = now;
        ImGui::NewFrame();
        ImGui::Begin("keys");
        if (typing) {
            // Static, because the buffer belongs to the caller and its text has to last from frame
            // to frame.
            static char text[16] = {};
            // This asks for focus on the next item, and the field takes the keyboard only in a
            // later frame. Tests run two typing frames before they press a key.
            ImGui::SetKeyboardFocusHere();
            ImGui::InputText("field", text, sizeof text);
        }
        ImGui::End();
        // Called after the field has been submitted and before the frame ends, so it sees this
        // frame's keys and keyboard focus.
        tools().editModeShortcuts(popup);
        ImGui::EndFrame();
    }
    std::vector<ImGuiKey> held;
};

TEST_F(ModeKeys, KeysSwitchModesOnlyWithoutCtrlAltOrTyping) {
    // Several in one frame go in table order: Face first, so Extrude is allowed.
    frame({ImGuiKey_4, ImGuiKey_X});
    EXPECT_EQ(tools().editMode(), EditMode::Face);
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Extrude);
    frame({});
    // Leaving Face would turn Extrude into Move, yet Rotate is what remains: the mode key is
    // handled before the gizmo key here too.
    frame({ImGuiKey_2, ImGuiKey_R});
    EXPECT_EQ(tools().editMode(), EditMode::Vertex);
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Rotate);
    // Both the modifier and the physical key are sent, since ImGui tracks them separately. G alone
    // would give Move, so a gizmo still at Rotate shows that the key was ignored.
    frame({ImGuiMod_Ctrl, ImGuiKey_LeftCtrl, ImGuiKey_G});
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Rotate);
    frame({ImGuiMod_Alt, ImGuiKey_LeftAlt, ImGuiKey_T});
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Rotate);
    frame({}, true);
    frame({}, true);
    frame({ImGuiKey_G}, true);
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Rotate);
    // These frames release G and, with the field no longer drawn, give the keyboard back before G
    // is pressed again.
    frame({});
    frame({});
    // G works again, while the 3 of the number pad is no mode key: the mode stays Vertex.
    frame({ImGuiKey_G, ImGuiKey_Keypad3});
    EXPECT_EQ(tools().gizmoMode(), GizmoMode::Move);
    EXPECT_EQ(tools().editMode(), EditMode::Vertex);
}

TEST_F(ModeKeys, EscapeClearsTheSelectionThenLeavesForObjectMode) {
    ASSERT_TRUE(run("editmode vertex"));
    tools().selectComponent({{128, 128, 128}}, true);
    tools().selectComponent({{-128, 128, 128}}, true);
    editor->document().setStatus("before");
    // While a popup is open Escape is left to it, and both vertices stay selected.
    frame({ImGuiKey_Escape}, false, true);
    EXPECT_EQ(tools().componentSelection().size(), 2u);
    frame({});
    // The first Escape only empties the selection, without a status text. The mode is left by a
    // second press, when nothing is selected any more.
    frame({ImGuiKey_Escape});
    EXPECT_TRUE(tools().componentSelection().empty());
    EXPECT_EQ(tools().editMode(), EditMode::Vertex);
    EXPECT_EQ(status(), "before");
    frame({});
    frame({ImGuiKey_Escape});
    EXPECT_EQ(tools().editMode(), EditMode::Object);
}

// The toolbar drawn in a pane of the given width with the mouse over its first button; the button under
// the mouse, by its identity.
class Toolbar : public ModeKeys {
protected:
    ImGuiID hoveredButton(float paneWidth, bool& overToolbar, ImGuiID& full, ImGuiID& compact) {
        // The position is queued once and holds for the frames below; it lies over the first
        // button at both widths used.
        io->AddMousePosEvent(20, 34);
        ImGuiID hovered = 0;
        // ImGui finds the hovered window from windows laid out earlier, so the first frame, in
        // which the pane is new, cannot yet report the button. The values of the last frame are
        // the ones returned.
        for (int i = 0; i < 3; ++i) {
            ImGui::NewFrame();
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(paneWidth, 300));
            ImGui::Begin("pane", nullptr, ImGuiWindowFlags_NoDecoration);
            overToolbar = tools().editModeToolbar(ImVec2(0, 0), paneWidth);
            hovered = ImGui::GetHoveredID();
            // An identity is a hash of the label on top of the window's own, so both are worked
            // out between Begin and End of the same pane. Text after "##" counts towards it
            // without being shown, which gives the bare glyph a name of its own.
            full = ImGui::GetID((iconLabel(iconGlyph(0xFA97).c_str(), "Object") + " 1").c_str());
            compact = ImGui::GetID((iconGlyph(0xFA97) + "##modeObject").c_str());
            ImGui::End();
            ImGui::EndFrame();
        }
        return hovered;
    }
};

TEST_F(Toolbar, ANarrowPaneShowsGlyphsOnly) {
    bool over = false;
    ImGuiID full = 0;
    ImGuiID compact = 0;
    EXPECT_EQ(hoveredButton(900, over, full, compact), full);
    EXPECT_TRUE(over);
    EXPECT_EQ(hoveredButton(120, over, full, compact), compact);
    EXPECT_TRUE(over);
    // If the two identities were equal, the checks above could not tell the wide form from the
    // narrow one.
    ASSERT_NE(full, compact);
}

} // namespace
} // namespace hv::editor::test
