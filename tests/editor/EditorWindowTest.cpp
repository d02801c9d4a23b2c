// The editor window drawn by the real frame loop on the hidden window.
#include "HiddenWindow.h"

#include "editor/program/Editor.h"
#include "editor/rebuild/RebuildPanel.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <vector>

namespace hv::editor {
namespace {

class WindowFrames : public HiddenWindow {
protected:
    // The size has to be set before the base SetUp runs, because that opens the window from
    // options; set afterwards, the window would still be the fixture's default 64 by 48.
    void SetUp() override {
        options.width = 1000;
        options.height = 600;
        HiddenWindow::SetUp();
    }
};

TEST_F(WindowFrames, ColumnsAroundTheViewportArea) {
    options.frames = 2;
    Editor editor(program.window, options, "halvan");
    editor.run();
    // The GUI context lives until TearDown, so the frame height and the windows' last positions
    // can still be read after run() has returned.
    const float menu = ImGui::GetFrameHeight();
    ImGuiWindow* browser = ImGui::FindWindowByName("Browser");
    ImGuiWindow* properties = ImGui::FindWindowByName("Properties");
    ASSERT_NE(browser, nullptr);
    ASSERT_NE(properties, nullptr);
    auto rect = [](const ImGuiWindow* window) {
        return std::vector<float>{window->Pos.x, window->Pos.y, window->Size.x, window->Size.y};
    };
    EXPECT_EQ(rect(browser), (std::vector<float>{0, menu, 200, 600 - menu}));
    // The right column ends at the window's edge: it starts at 1000 - 240 = 760 and, like the left
    // one, fills the 600 - menu pixels under the menu bar.
    EXPECT_EQ(rect(properties), (std::vector<float>{1000 - 240, menu, 240, 600 - menu}));
}

// F7 leaves "compilescripts changed" for the next frame; requests for a tab last one frame.
TEST_F(WindowFrames, F7AndTabRequests) {
    options.frames = 2;
    Editor editor(program.window, options, "halvan");
    // Frame 0 presses the key and frame 1 runs the line it left, so one frame would be too few.
    editor.harness().queueAtEntry(0, "keydown F7");
    ASSERT_TRUE(editor.command("tab textures"));
    editor.ui().requestActorsTab();
    ASSERT_TRUE(editor.ui().actorsTabRequested());
    // Replaces the loop's command call, so the deferred line is only written into the status and
    // no scripts are compiled.
    editor.frameCalls().command = [&](const std::string& line) {
        editor.document().setStatus("ran " + line);
    };
    editor.run();
    EXPECT_EQ(editor.document().status(), "ran compilescripts changed");
    EXPECT_TRUE(editor.ui().currentTab().empty());
    EXPECT_FALSE(editor.ui().actorsTabRequested());
    EXPECT_FALSE(editor.ui().actorsTabRequestedNow());
}

TEST_F(WindowFrames, RebuildAllRunsEveryStep) {
    Editor editor(program.window, options, "halvan");
    // The steps go straight to editor.command without any frame being run.
    rebuildAll([&](const std::string& line) { return editor.command(line); });
    // The last step, defining paths, ran over the empty level.
    EXPECT_EQ(editor.document().status(), "paths define: 0");
    EXPECT_EQ(editor.frameErrors(), 0);
}

} // namespace
} // namespace hv::editor
