// Scripted input read back from the GUI's own input event queue, frame by frame.
#include "HiddenWindow.h"

#include "editor/program/Editor.h"

#include "support/StderrCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

namespace hv::editor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One queued GUI input event as text: "move x,y", "down b x,y" (a button with the position sent
// before it), "up b", "key code down|up", "wheel y", "char c".
std::string describe(const ImGuiInputEvent& event) {
    char text[64];
    switch (event.Type) {
    case ImGuiInputEventType_MousePos:
        std::snprintf(text, sizeof text, "move %g,%g", static_cast<double>(event.MousePos.PosX),
                      static_cast<double>(event.MousePos.PosY));
        break;
    case ImGuiInputEventType_MouseButton:
        std::snprintf(text, sizeof text, "%s %d", event.MouseButton.Down ? "down" : "up",
                      event.MouseButton.Button);
        break;
    case ImGuiInputEventType_Key:
        std::snprintf(text, sizeof text, "key %d %s", static_cast<int>(event.Key.Key),
                      event.Key.Down ? "down" : "up");
        break;
    case ImGuiInputEventType_MouseWheel:
        std::snprintf(text, sizeof text, "wheel %g,%g", static_cast<double>(event.MouseWheel.WheelX),
                      static_cast<double>(event.MouseWheel.WheelY));
        break;
    case ImGuiInputEventType_Text:
        std::snprintf(text, sizeof text, "char %c", static_cast<char>(event.Text.Char));
        break;
    default:
        std::snprintf(text, sizeof text, "other");
    }
    return text;
}

class ScriptedInput : public HiddenWindow {
protected:
    // The events that each of the frames from..to-1 added to the GUI's queue. The queue is kept, so the
    // GUI drops an event that repeats the state the events before it left, as it does in a run.
    std::vector<std::vector<std::string>> inject(Editor& editor, int to, int from = 0) {
        std::vector<std::vector<std::string>> perFrame(static_cast<size_t>(to));
        ImGuiContext& gui = *ImGui::GetCurrentContext();
        for (int frame = from; frame < to; ++frame) {
            const int before = gui.InputEventsQueue.Size;
            editor.harness().injectInput(frame);
            for (int i = before; i < gui.InputEventsQueue.Size; ++i)
                perFrame[static_cast<size_t>(frame)].push_back(describe(gui.InputEventsQueue[i]));
        }
        return perFrame;
    }
};

TEST_F(ScriptedInput, ClickMovesPressesAndReleases) {
    Editor editor(program.window, options, "halvan");
    editor.harness().queueAtEntry(5, "click 100 200");
    editor.harness().queueAtEntry(5, "rclick 7 8");
    auto frames = inject(editor, 9);
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_THAT(frames[frame], IsEmpty()) << frame;
    EXPECT_THAT(frames[5], ElementsAre("move 100,200", "move 7,8"));
    // The press sends its position first; the pointer then goes back to where the last move put it.
    EXPECT_THAT(frames[6], ElementsAre("move 100,200", "down 0", "move 7,8", "down 1"));
    EXPECT_THAT(frames[7], ElementsAre("move 100,200", "up 0", "move 7,8", "up 1"));
    EXPECT_THAT(frames[8], IsEmpty()); // the re-sent position repeats the last one
    EXPECT_TRUE(editor.harness().pointerPlaced());
    EXPECT_EQ(editor.harness().inputEvents().size(), 6u);
}

TEST_F(ScriptedInput, DragFollowsTheSchedule) {
    Editor editor(program.window, options, "halvan");
    editor.harness().queueAtEntry(10, "drag 0 0 80 0");
    auto frames = inject(editor, 22);
    EXPECT_THAT(frames[9], IsEmpty());
    EXPECT_THAT(frames[10], ElementsAre("move 0,0"));
    EXPECT_THAT(frames[11], ElementsAre("down 0"));
    for (int i = 1; i <= 8; ++i)
        EXPECT_THAT(frames[11 + i], ElementsAre("move " + std::to_string(10 * i) + ",0")) << i;
    EXPECT_THAT(frames[20], ElementsAre("up 0"));
    EXPECT_THAT(frames[21], IsEmpty());
}

TEST_F(ScriptedInput, WheelKeysAndText) {
    Editor editor(program.window, options, "halvan");
    editor.harness().queueAtEntry(0, "wheel 5 6 -2");
    editor.harness().queueAtEntry(2, "key LEFTCTRL");
    editor.harness().queueAtEntry(4, "type hello world");
    editor.harness().queueAtEntry(4, "type");
    editor.harness().queueAtEntry(5, "type   two");
    editor.harness().queueAtEntry(6, "keydown escape");
    editor.harness().queueAtEntry(7, "keyup Escape");
    editor.harness().queueAtEntry(6, "key RightAlt");
    editor.harness().queueAtEntry(6, "key LeftSuper");
    auto frames = inject(editor, 8);
    EXPECT_THAT(frames[0], ElementsAre("move 5,6"));
    EXPECT_THAT(frames[1], ElementsAre("wheel 0,-2"));
    // Ctrl carries its modifier with it, on the press and on the release.
    const std::string ctrl = std::to_string(ImGuiKey_LeftCtrl);
    const std::string modCtrl = std::to_string(static_cast<int>(ImGuiMod_Ctrl));
    EXPECT_THAT(frames[2], ElementsAre("key " + ctrl + " down", "key " + modCtrl + " down"));
    EXPECT_THAT(frames[3], ElementsAre("key " + ctrl + " up", "key " + modCtrl + " up"));
    std::vector<std::string> typed;
    for (char c : std::string("hello world"))
        typed.push_back(std::string("char ") + c);
    EXPECT_EQ(frames[4], typed);
    // Exactly one character after the verb goes.
    EXPECT_THAT(frames[5], ElementsAre("char  ", "char  ", "char t", "char w", "char o"));
    const std::string escape = std::to_string(ImGuiKey_Escape);
    EXPECT_THAT(frames[6],
                ElementsAre("key " + escape + " down", "key " + std::to_string(ImGuiKey_RightAlt) + " down",
                            "key " + std::to_string(static_cast<int>(ImGuiMod_Alt)) + " down",
                            "key " + std::to_string(ImGuiKey_LeftSuper) + " down"));
    EXPECT_THAT(frames[7],
                ElementsAre("key " + escape + " up", "key " + std::to_string(ImGuiKey_RightAlt) + " up",
                            "key " + std::to_string(static_cast<int>(ImGuiMod_Alt)) + " up",
                            "key " + std::to_string(ImGuiKey_LeftSuper) + " up"));
}

TEST_F(ScriptedInput, KeyNames) {
    struct Case {
        const char* name;
        int key;
    };
    const Case cases[] = {
        {"escape", ImGuiKey_Escape},
        {"ESCAPE", ImGuiKey_Escape},
        {"Tab", ImGuiKey_Tab},
        {"leftctrl", 527},
        {"RightShift", 532},
        {"f7", ImGuiKey_F7},
        {"a", ImGuiKey_A},
        {"0", ImGuiKey_0},
        {"Keypad0", ImGuiKey_Keypad0},
        {"NoSuchKey", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyFromName(c.name), c.key) << c.name;
}

// The whole name, or the title before "##" alone or followed by " - " or " [".
TEST(WindowTitles, MatchTheVisibleTitle) {
    struct Case {
        const char* name;
        const char* wanted;
        bool matches;
    };
    const Case cases[] = {
        {"Floor Lofter", "Floor Lofter", true},
        {"2D Shape Editor###shapeEditor", "2D Shape Editor###shapeEditor", true},
        {"2D Shape Editor###shapeEditor", "2D Shape Editor", true},
        {"2D Shape Editor - [a.shp]###shapeEditor", "2D Shape Editor", true},
        {"Conversation Editor - untitled *###davizoz", "Conversation Editor", true},
        {"Log##2", "Log", true},
        {"Conversation Editor - untitled", "Conversation", false},
        {"Floor Lofter", "Floor Lofter - x", false},
        {"Floor Lofters", "Floor Lofter", false},
        {"Editor###Conversation Editor - x", "Conversation Editor", false},
        {"Default Light Properties###ClassDefaults", "Default Light", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowTitleMatches(c.name, c.wanted), c.matches) << c.name << " / " << c.wanted;
}

TEST_F(ScriptedInput, UnknownKeyQueuesNothing) {
    Editor editor(program.window, options, "halvan");
    hv::test::StderrCapture errors;
    editor.harness().queueAtEntry(1, "key NoSuchKey");
    editor.harness().queueAtEntry(1, "keydown");
    EXPECT_EQ(errors.text(), "unknown key NoSuchKey\nunknown key \n");
    EXPECT_TRUE(editor.harness().inputEvents().empty());
    EXPECT_TRUE(editor.harness().frameActions().empty());
}

// Other actions wait for their frame; pane-relative events need a pane the previous frame registered.
TEST_F(ScriptedInput, ActionsAndPanes) {
    Editor editor(program.window, options, "halvan");
    editor.harness().queueAtEntry(0, "clickview top 0.5 0.5");
    editor.harness().queueAtEntry(3, "clickview Top 0.5 0.5");
    editor.harness().queueAtEntry(9, "bogus  words");
    editor.harness().queueAtEntry(2, "exec new T");
    EXPECT_EQ(editor.harness().frameActions().size(), 2u);
    EXPECT_EQ(editor.harness().frameActions()[0].frame, 9);
    EXPECT_EQ(editor.harness().frameActions()[0].action, "bogus  words");
    EXPECT_EQ(editor.harness().inputEvents()[0].view, "top");
    auto first = inject(editor, 1);
    EXPECT_THAT(first[0], IsEmpty()); // no pane yet: the move is dropped
    editor.viewports().setPaneRegion("top", PaneRegion{100, 50, 200, 100});
    auto frames = inject(editor, 6, 1);
    EXPECT_THAT(frames[1], ElementsAre("move 200,100", "down 0"));
    EXPECT_THAT(frames[2], ElementsAre("up 0"));
    // "Top" is no pane keyword.
    for (int frame = 3; frame < 6; ++frame)
        EXPECT_THAT(frames[frame], IsEmpty()) << frame;
    EXPECT_FALSE(editor.harness().pointerPlaced());
}

} // namespace
} // namespace hv::editor
