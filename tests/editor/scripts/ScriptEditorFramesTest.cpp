// The Classes action bar's popups and the Script Editor window drawn in frames of a hidden window.
#include "../PropertyGuiFixture.h"

#include "editor/harness/ScriptedInput.h"
#include "editor/scripts/ScriptEditor.h"

#include "core/UClass.h"
#include "package/ClassLookup.h"

#include <imgui_internal.h>

#include <cstdio>
#include <cstring>

namespace hv::editor::test {
namespace {

// Draws the action bar and the Script Editor window in hidden frames, clicks at computed
// positions, and checks the resulting editor state. A request or command first sets something
// pending, and the next frame acts on it, so a frame has to run before a popup or pane can be
// looked up. Click positions are worked out from the ImGui style and font metrics, so they depend
// on the order and kind of rows in each popup. Confirming a dialog leaves a deferred command,
// which the tests compare as text.
class ScriptFrames : public PropertyGuiFixture {
protected:
    ScriptEditor& scripts() { return editor->scriptEditor(); }
    void bar() {
        // ImGui hashes a popup name with the top of the current window's ID stack. That scope
        // exists only while drawing, so it is kept here for popup() and isOpen(), which are valid
        // after the first bar().
        popupScope = ImGui::GetCurrentWindow()->IDStack.back();
        scripts().classesWindow();
    }
    // The popup window of a name opened in the action bar's scope, or null while it is not open.
    ImGuiWindow* popup(const char* name) const {
        char title[32];
        // ImGui names a popup's window after its ID in eight hex digits, so the window can be
        // found without its visible name.
        std::snprintf(title, sizeof title, "##Popup_%08x", ImHashStr(name, 0, popupScope));
        ImGuiWindow* window = ImGui::FindWindowByName(title);
        // ImGui keeps the window object after a popup closes; Active tells whether it was drawn in
        // the latest frame.
        return window && window->Active ? window : nullptr;
    }
    // The middle of the first button of a popup row below `rowsAbove` rows of the given heights.
    ImVec2 buttonAt(const ImGuiWindow* window, float rowsAbove) const {
        const ImGuiStyle& style = ImGui::GetStyle();
        // rowsAbove is a height in pixels, not a count. Eight pixels reach inside the button's
        // left edge, and half a frame height hits its middle.
        return {window->Pos.x + style.WindowPadding.x + 8.0f,
                window->Pos.y + style.WindowPadding.y + rowsAbove + ImGui::GetFrameHeight() / 2};
    }
    bool isOpen(const char* name) const { return ImGui::IsPopupOpen(ImHashStr(name, 0, popupScope), 0); }
    float textRow() const { return ImGui::GetFontSize() + ImGui::GetStyle().ItemSpacing.y; }
    float inputRow() const { return ImGui::GetFrameHeight() + ImGui::GetStyle().ItemSpacing.y; }

    ImGuiID popupScope = 0;
};

TEST_F(ScriptFrames, ClassMenuOpensOnRequestAndRunsItsItems) {
    ASSERT_TRUE(editor->command("classmenu Engine.Light"));
    frame([&] { bar(); }, false);
    // The frame has used up the request, so the menu will not open again by itself after it is
    // closed.
    EXPECT_FALSE(scripts().openClassMenuRequested());
    EXPECT_EQ(scripts().classMenuPopupId(), ImHashStr("Class Menu", 0, popupScope));
    ImGuiWindow* menu = popup("Class Menu");
    ASSERT_NE(menu, nullptr);
    // The second item: "Default Light Properties...".
    const ImGuiStyle& style = ImGui::GetStyle();
    // Skips one text row for the first item, then goes half a font height down into the second.
    const ImVec2 item(menu->Pos.x + style.WindowPadding.x + 8.0f,
                      menu->Pos.y + style.WindowPadding.y + textRow() + ImGui::GetFontSize() / 2);
    click(
        item, [&] { bar(); }, false);
    EXPECT_EQ(editor->properties().classDefaultsClass(), findClass("Engine.Light"));
    EXPECT_TRUE(editor->properties().classDefaultsShown());
    EXPECT_FALSE(isOpen("Class Menu"));
}

TEST_F(ScriptFrames, LoadNeedsAPath) {
    scripts().requestLoadClass();
    frame([&] { bar(); }, false);
    ImGuiWindow* load = popup("Load Class");
    ASSERT_NE(load, nullptr);
    const ImVec2 loadButton = buttonAt(load, textRow() + inputRow());
    click(
        loadButton, [&] { bar(); }, false);
    // With an empty path the click queues nothing and leaves the popup open for another try.
    EXPECT_TRUE(editor->deferredCommand().empty());
    ASSERT_TRUE(isOpen("Load Class"));

    // Writes straight into the dialog's own path buffer, in place of typing into the input.
    std::strcpy(scripts().loadClassPath(), "/tmp/Foo.qc");
    click(
        loadButton, [&] { bar(); }, false);
    EXPECT_EQ(editor->deferredCommand(), "loadclass /tmp/Foo.qc");
    EXPECT_FALSE(isOpen("Load Class"));
}

TEST_F(ScriptFrames, CreateNeedsANameAndFillsFromTheClass) {
    // Has to come before the request: the dialog takes its package from this class and puts "My"
    // before its name, giving Engine and MyLight.
    editor->document().setCurrentClass(findClass("Engine.Light"));
    scripts().requestNewClass();
    frame([&] { bar(); }, false);
    EXPECT_STREQ(scripts().newClassPackage(), "Engine");
    EXPECT_STREQ(scripts().newClassName(), "MyLight");
    ImGuiWindow* dialog = popup("New Class");
    ASSERT_NE(dialog, nullptr);
    // One text row and two input rows, package and name, lie above the button.
    const ImVec2 create = buttonAt(dialog, textRow() + 2 * inputRow());

    scripts().newClassName()[0] = '\0';
    click(
        create, [&] { bar(); }, false);
    EXPECT_TRUE(editor->deferredCommand().empty());
    ASSERT_TRUE(isOpen("New Class"));

    std::strcpy(scripts().newClassName(), "MyLight2");
    click(
        create, [&] { bar(); }, false);
    // The arguments are the package, the new name and the parent class, in that order.
    EXPECT_EQ(editor->deferredCommand(), "newclass Engine MyLight2 Engine.Light");
    EXPECT_FALSE(isOpen("New Class"));
}

// With the source input active, a requested line places the cursor the next time the input reports.
TEST_F(ScriptFrames, OpeningAtALinePlacesTheCursor) {
    ASSERT_TRUE(editor->command("editscript Engine.Actor"));
    UClass* actor = findClass("Engine.Actor");
    frame([&] { scripts().scriptEditorWindow(); }, false);
    EXPECT_EQ(scripts().activeTab(), 0);
    // The frame has consumed the request to select a tab, and -1 means none is pending.
    EXPECT_EQ(scripts().requestedTab(), -1);
    // Looked up after a frame, since drawing the window is what makes the region known.
    const PaneRegion* view = editor->viewports().paneRegion("scriptview");
    ASSERT_NE(view, nullptr);
    click(
        ImVec2(view->x + view->width / 2, view->y + view->height / 2),
        [&] { scripts().scriptEditorWindow(); }, false);
    // The class is already open, so its tab is reused and the count stays at one.
    scripts().openScript(actor, 3);
    ASSERT_GT(scripts().tabs()[0].lineStarts.size(), 3u);
    ASSERT_EQ(scripts().tabs().size(), 1u);
    // Gives the active input several frames to report back and take the new cursor position.
    for (int i = 0; i < 3; ++i)
        frame([&] { scripts().scriptEditorWindow(); }, false);
    const ScriptTab& tab = scripts().tabs()[0];
    EXPECT_EQ(tab.gotoLine, 0);
    EXPECT_FALSE(tab.scrollToGoto);
    EXPECT_EQ(tab.caret, static_cast<int32_t>(tab.lineStarts[2]));

    // Typing changes the tab's own text, marks it and reindexes it.
    const size_t lines = tab.lineStarts.size();
    type(
        "x\n", [&] { scripts().scriptEditorWindow(); }, false);
    EXPECT_TRUE(tab.modified());
    EXPECT_EQ(tab.text.substr(tab.lineStarts[2], 2), "x\n");
    EXPECT_EQ(tab.lineStarts.size(), lines + 1);
}

// A results line naming a class the failed load threw away opens nothing.
TEST_F(ScriptFrames, ResultOfADiscardedClassOpensNothing) {
    // The second line declares a variable without a name, so the load fails after the class has
    // been made.
    const auto path = home.dir().write(".local/share/halvan/MyMod/Classes/Foo.qc",
                                       "class Foo expands Actor;\r\nvar int;\r\n");
    EXPECT_FALSE(editor->command("loadclass " + path.string()));
    size_t dead = 0;
    // Finds the first result tied to a class; its index is also its row in the results pane.
    while (dead < editor->workspace().results().size() && !editor->workspace().results()[dead].sourceClass)
        ++dead;
    ASSERT_LT(dead, editor->workspace().results().size());
    frame([&] { scripts().scriptEditorWindow(); }, false);
    ImGuiWindow* results = nullptr;
    // ImGui builds a child window's name from its parent's name and an ID, so the pane is found by
    // part of its name.
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::strstr(window->Name, "Script Editor/results"))
            results = window;
    ASSERT_NE(results, nullptr);
    // Row n starts n text rows below the padding; half a font height more hits the middle of its
    // text.
    const ImVec2 line(results->Pos.x + 20.0f, results->Pos.y + ImGui::GetStyle().WindowPadding.y +
                                                  static_cast<float>(dead) * textRow() +
                                                  ImGui::GetFontSize() / 2);
    click(
        line, [&] { scripts().scriptEditorWindow(); }, false);
    // The result still carries a class pointer, but the click must not open a tab for a class that
    // was discarded.
    EXPECT_TRUE(scripts().tabs().empty());
}

} // namespace
} // namespace hv::editor::test
