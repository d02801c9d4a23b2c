// The global keyboard shortcuts, frame by frame with keys set in the GUI's input.
#include "SelectionFixture.h"

#include <algorithm>
#include <initializer_list>

namespace hv::editor::test {
namespace {

class ViewportKeys : public SelectionFixture {
protected:
    void SetUp() override {
        SelectionFixture::SetUp();
        io->Fonts->Build();
        io->DisplaySize = ImVec2(200, 200);
        io->DeltaTime = 1.0f / 60.0f;
        editor->frameCalls().command = [this](const std::string& line) { sent.push_back(line); };
        editor->document().selection().select(editor->document().actors().back());
    }

    // One frame with exactly these keys held (pressed in this frame when they were up before); with
    // `typing` a text field has the keyboard.
    std::vector<std::string> frame(std::initializer_list<ImGuiKey> keys, bool typing = false) {
        // Only the changes: a key let go and pressed again in one frame would reach the GUI a frame late.
        const std::vector<ImGuiKey> now(keys);
        for (ImGuiKey key : held)
            if (std::find(now.begin(), now.end(), key) == now.end())
                io->AddKeyEvent(key, false);
        for (ImGuiKey key : now)
            if (std::find(held.begin(), held.end(), key) == held.end())
                io->AddKeyEvent(key, true);
        held = now;
        sent.clear();
        ImGui::NewFrame();
        ImGui::Begin("keys");
        if (typing) {
            static char text[16] = {};
            ImGui::SetKeyboardFocusHere();
            ImGui::InputText("field", text, sizeof text);
        }
        ImGui::End();
        editor->viewports().keyboardShortcuts();
        ImGui::EndFrame();
        return sent;
    }

    using Lines = std::vector<std::string>;
    std::vector<ImGuiKey> held;
    Lines sent;
};

TEST_F(ViewportKeys, CtrlShortcutsInTableOrderSeveralAFrame) {
    EXPECT_EQ(frame({ImGuiMod_Ctrl, ImGuiKey_LeftCtrl, ImGuiKey_A, ImGuiKey_Z, ImGuiKey_S}),
              (Lines{"undo", "save", "selectall"}));
    // Held, not pressed again: nothing more; Delete and the arrows wait for Ctrl to be let go.
    EXPECT_EQ(frame({ImGuiMod_Ctrl, ImGuiKey_LeftCtrl, ImGuiKey_A, ImGuiKey_Delete, ImGuiKey_RightArrow}), Lines{});
    frame({});
    EXPECT_EQ(frame({ImGuiKey_Delete}), Lines{"delete"});
}

TEST_F(ViewportKeys, ArrowsAndPagesSumIntoOneMove) {
    EXPECT_EQ(frame({ImGuiKey_RightArrow, ImGuiKey_LeftArrow}), Lines{});
    EXPECT_EQ(frame({ImGuiKey_UpArrow}), Lines{"move 0 -16 0"});
    EXPECT_EQ(frame({ImGuiKey_PageUp, ImGuiKey_RightArrow}), Lines{"move 16 0 16"});
    EXPECT_EQ(frame({ImGuiKey_LeftBracket}), Lines{"rotate 0 -2048 0"});
    EXPECT_EQ(frame({ImGuiKey_RightBracket}), Lines{"rotate 0 2048 0"});
    editor->document().selection().select(nullptr);
    EXPECT_EQ(frame({ImGuiKey_DownArrow, ImGuiKey_LeftBracket, ImGuiKey_Delete}), Lines{"delete"});
}

TEST_F(ViewportKeys, NothingWhileATextFieldHasTheKeyboard) {
    // The field takes the focus and becomes active; the GUI reports text input a frame after that.
    frame({}, true);
    frame({}, true);
    EXPECT_EQ(frame({ImGuiMod_Ctrl, ImGuiKey_LeftCtrl, ImGuiKey_S}, true), Lines{});
    EXPECT_EQ(frame({ImGuiKey_UpArrow}, true), Lines{});
    frame({}); // the field is gone; the GUI still reports the text input of the frame before
    EXPECT_EQ(frame({ImGuiMod_Ctrl, ImGuiKey_LeftCtrl, ImGuiKey_Y}), Lines{"redo"});
}

} // namespace
} // namespace hv::editor::test
