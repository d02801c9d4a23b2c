// The Tools menu's item and the viewport keys with the Conversation Editor, in the program's frame loop on
// the hidden window. Menu positions are found by moving the mouse over the drawn menu until the item is
// hovered.
#include "../HiddenWindow.h"

#include "editor/commands/CommandText.h"
#include "editor/program/Editor.h"
#include "editor/widgets/Icons.h"

#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

namespace hv::editor {
namespace {

class ConversationMenu : public HiddenWindow {
protected:
    void SetUp() override {
        options.width = 1600;
        options.height = 900;
        options.frames = 400;
        HiddenWindow::SetUp();
    }

    // Runs the frame loop with `step` after each frame's interface; the loop ends when it returns false.
    void runFrames(Editor& editor, const std::function<bool()>& step) {
        editor.frameCalls().frameActions = [&](int, int, int) {
            if (!step())
                editor.setRunning(false);
        };
        editor.setRunning(true);
        editor.run();
    }
};

// A click on Tools and one on "Conversation Editor" shows the window at its first place; the same again
// hides it.
TEST_F(ConversationMenu, ToolsItemTogglesTheWindow) {
    Editor editor(program.window, options, "halvan");
    const std::string tools = iconLabel(icons::tools, "Tools");
    // Whether the open menu is the Tools menu, whose item carries the label in the menu bar's scope.
    const auto toolsOpen = [&] {
        ImGuiWindow* bar = ImGui::FindWindowByName("##MainMenuBar");
        if (!bar)
            return false;
        const ImGuiID id = ImHashStr(tools.c_str(), 0, bar->GetID("##menubar"));
        for (const ImGuiPopupData& popup : ImGui::GetCurrentContext()->OpenPopupStack)
            if (popup.PopupId == id)
                return true;
        return false;
    };
    enum class Stage { findMenu, clickItem, check };
    Stage stage = Stage::findMenu;
    int frame = -1;
    int waitUntil = 0;
    float menuX = 8;
    std::vector<bool> shown;
    std::vector<std::vector<float>> places;
    runFrames(editor, [&] {
        if (++frame < waitUntil)
            return true;
        // A click takes three frames: move, press, release.
        const auto click = [&](float x, float y) {
            editor.harness().queueAtEntry(frame + 1, "click " + std::to_string(x) + " " + std::to_string(y));
            waitUntil = frame + 4;
        };
        switch (stage) {
        case Stage::findMenu:
            if (!toolsOpen()) {
                if (menuX > 1000)
                    return false;
                click(menuX, ImGui::GetFrameHeight() / 2);
                menuX += 16;
                return true;
            }
            stage = Stage::clickItem;
            [[fallthrough]];
        case Stage::clickItem: {
            // The third item of the menu, under "Log" and "Results".
            ImGuiWindow* popup = ImGui::FindWindowByName("##Menu_00");
            const ImGuiStyle& style = ImGui::GetStyle();
            const float row = ImGui::GetFontSize() + style.ItemSpacing.y;
            click(popup->Pos.x + 40,
                  popup->Pos.y + style.WindowPadding.y + 2 * row + ImGui::GetFontSize() / 2);
            stage = Stage::check;
            return true;
        }
        case Stage::check: {
            shown.push_back(editor.ui().conversationEditorOpen());
            ImGuiWindow* window = ImGui::FindWindowByName("###davizoz");
            if (window && window->Active)
                places.push_back({window->Pos.x, window->Pos.y, window->Size.x, window->Size.y});
            else
                places.push_back({});
            stage = Stage::findMenu;
            menuX = 8;
            return shown.size() < 2;
        }
        }
        return false;
    });
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(places, (std::vector<std::vector<float>>{{200, 90, 1180, 680}, {}}));
}

// Delete over the focused window is the window's: the level's selected actors stay.
TEST_F(ConversationMenu, ViewportKeysWaitWhileTheWindowHasTheFocus) {
    Editor editor(program.window, options, "halvan");
    std::vector<std::string> sent;
    editor.frameCalls().command = [&](const std::string& line) { sent.push_back(line); };
    for (const bool windowOpen : {true, false}) {
        SCOPED_TRACE(windowOpen);
        editor.ui().setConversationEditorOpen(windowOpen);
        sent.clear();
        int frame = 0;
        runFrames(editor, [&] {
            // The window comes up focused; then Delete goes down and up.
            if (frame == 1)
                ImGui::GetIO().AddKeyEvent(ImGuiKey_Delete, true);
            if (frame == 2)
                ImGui::GetIO().AddKeyEvent(ImGuiKey_Delete, false);
            return ++frame < 4;
        });
        EXPECT_EQ(sent, windowOpen ? std::vector<std::string>{} : std::vector<std::string>{"delete"});
    }
}

} // namespace
} // namespace hv::editor
