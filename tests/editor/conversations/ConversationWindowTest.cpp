// The Conversation Editor window drawn in a bare GUI context over a part of its own: its identity and first
// placement, the buttons that queue lines, the tab requests and the panels' edits.
#include "ConversationGui.h"

#include "editor/conversations/ConversationEditor.h"
#include "editor/level/Document.h"

#include "conversation/ConEdits.h"

#include <imgui_internal.h>

#include <string>
#include <vector>

namespace hv::editor::test {
namespace {

using compiler::ConEventType;

class ConversationWindow : public ConversationGui {
protected:
    // One frame of the window alone.
    void draw() {
        ImGui::NewFrame();
        part.conversationEditorWindow();
        ImGui::EndFrame();
    }
    void clickAt(ImVec2 at) {
        io->AddMousePosEvent(at.x, at.y);
        draw();
        io->AddMouseButtonEvent(0, true);
        draw();
        io->AddMouseButtonEvent(0, false);
        draw();
    }
    void pressKey(ImGuiKey which) {
        io->AddKeyEvent(which, true);
        draw();
        io->AddKeyEvent(which, false);
        draw();
    }
    void typeText(const std::string& text) {
        for (const char c : text) {
            io->AddInputCharacter(static_cast<unsigned char>(c));
            draw();
        }
    }
    static ImGuiWindow* window() { return ImGui::FindWindowByName("###davizoz"); }
    // The child region of the column, by the name it is given.
    static ImGuiWindow* column(const char* name) {
        const std::string part = std::string("/") + name + "_";
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (std::string(w->Name).find(part) != std::string::npos &&
                std::string(w->Name).starts_with("Conversation"))
                return w;
        return nullptr;
    }
    // The y of the n-th line (0 first) of the Event tab below its tab bar, a text line each, then the centre
    // of the control that follows when `control` is set.
    static float eventTabLine(int lines, bool control) {
        const ImGuiStyle& style = ImGui::GetStyle();
        ImGuiWindow* right = column("right");
        const float top = right->DC.CursorStartPos.y + ImGui::GetFrameHeight() + style.ItemSpacing.y;
        const float y = top + static_cast<float>(lines) * (ImGui::GetTextLineHeight() + style.ItemSpacing.y);
        return control ? y + ImGui::GetFrameHeight() / 2 : y + ImGui::GetTextLineHeight() / 2;
    }
    ConEditorState& state() { return part.state(); }

    Document document;
    bool open = false;
    std::vector<std::string> deferred;
    ConversationEditor part{document, ConversationEditor::Host{
                                          .defer = [this](std::string line) { deferred.push_back(line); },
                                          .isOpen = [this] { return open; },
                                          .setOpen = [this](bool on) { open = on; },
                                      }};
};

TEST_F(ConversationWindow, IdentityAndFirstPlacement) {
    draw();
    EXPECT_EQ(window(), nullptr);
    ASSERT_TRUE(part.davIzozCommand("new"));
    draw();
    ImGuiWindow* shown = window();
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown->Name, "Conversation Editor - MyConversations.con *###davizoz");
    EXPECT_EQ(shown->Pos.x, 200);
    EXPECT_EQ(shown->Pos.y, 90);
    EXPECT_EQ(shown->Size.x, 1180);
    EXPECT_EQ(shown->Size.y, 680);
    // The package box is filled whenever it is found empty.
    EXPECT_STREQ(state().conPackageText.data(), "HalvanConversations");
    state().conPackageText[0] = '\0';
    // A changed title is the same window, where the user left it.
    shown->Pos = ImVec2(300, 120);
    state().conModified = false;
    draw();
    EXPECT_EQ(window(), shown);
    EXPECT_EQ(shown->Pos.x, 300);
    EXPECT_STREQ(state().conPackageText.data(), "HalvanConversations");
    // The close box clears the flag.
    const ImRect close = shown->TitleBarRect();
    clickAt(ImVec2(close.Max.x - ImGui::GetStyle().FramePadding.x - ImGui::GetFontSize() / 2,
                   close.GetCenter().y));
    EXPECT_FALSE(open);
}

// A request brings its tab to the front once; the choice then stays with the user.
TEST_F(ConversationWindow, TabRequestsActOnce) {
    ASSERT_TRUE(part.davIzozCommand("new"));
    ASSERT_TRUE(part.davIzozCommand("tab check"));
    draw();
    EXPECT_TRUE(state().conTabRequest.empty());
    draw();
    ImGuiTabBar* bar = ImGui::GetCurrentContext()->TabBars.GetByIndex(0);
    ASSERT_NE(bar, nullptr);
    ImGuiTabItem* selected = ImGui::TabBarFindTabByID(bar, bar->SelectedTabId);
    ASSERT_NE(selected, nullptr);
    EXPECT_STREQ(ImGui::TabBarGetTabName(bar, selected), "Check");
}

// The label box applies its text when it is left, renaming the jumps that named the old label.
TEST_F(ConversationWindow, LabelAppliesWhenTheBoxIsLeft) {
    ASSERT_TRUE(part.davIzozCommand("new"));
    ASSERT_TRUE(part.davIzozCommand("addevent speech"));
    ASSERT_TRUE(part.davIzozCommand("label Start"));
    ASSERT_TRUE(part.davIzozCommand("addevent jump"));
    ASSERT_TRUE(part.davIzozCommand("target start"));
    ASSERT_TRUE(part.davIzozCommand("select 0 0"));
    state().conModified = false;
    draw();
    draw();
    const float x = column("right")->Pos.x + 40;
    // Heading, "Label", then the box.
    clickAt(ImVec2(x, eventTabLine(2, true)));
    pressKey(ImGuiKey_End);
    typeText("Up");
    const compiler::ConConversation& c = state().conFile.conversations[0];
    EXPECT_EQ(state().conLabelText, "StartUp");
    EXPECT_EQ(c.events[0].label, "Start");
    EXPECT_FALSE(state().conModified);
    pressKey(ImGuiKey_Enter);
    EXPECT_EQ(c.events[0].label, "StartUp");
    EXPECT_EQ(c.events[1].jumpLabel, "StartUp");
    EXPECT_TRUE(state().conModified);

    // Left unchanged, nothing is marked.
    state().conModified = false;
    clickAt(ImVec2(x, eventTabLine(2, true)));
    pressKey(ImGuiKey_Enter);
    EXPECT_FALSE(state().conModified);
}

// Tab from the label box goes to the first control of the type's rows, all of it selected; what is typed
// there lands in the field that row names as it is typed.
TEST_F(ConversationWindow, FirstRowOfEachTypeEditsItsField) {
    struct Case {
        const char* type;
        std::string compiler::ConEvent::*field;
    };
    const Case cases[] = {
        {"speech", &compiler::ConEvent::speakerName},
        {"checkobject", &compiler::ConEvent::objectName},
        {"transferobject", &compiler::ConEvent::objectName},
        {"animation", &compiler::ConEvent::eventOwnerName},
        {"trade", &compiler::ConEvent::eventOwnerName},
        {"trigger", &compiler::ConEvent::triggerTag},
        {"addgoal", &compiler::ConEvent::goalName},
        {"addnote", &compiler::ConEvent::noteText},
        {"addskillpoints", nullptr},
        {"comment", &compiler::ConEvent::commentText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(part.davIzozCommand("new"));
        ASSERT_TRUE(part.davIzozCommand("select 0"));
        ASSERT_TRUE(part.davIzozCommand(std::string("addevent ") + c.type));
        state().conModified = false;
        draw();
        draw();
        clickAt(ImVec2(column("right")->Pos.x + 40, eventTabLine(2, true)));
        pressKey(ImGuiKey_Tab);
        typeText("42");
        const compiler::ConEvent& event = state().conFile.conversations.at(0).events.at(0);
        if (c.field)
            EXPECT_EQ(event.*c.field, "42");
        else
            EXPECT_EQ(event.pointsToAdd, 42);
        EXPECT_TRUE(state().conModified);
        EXPECT_EQ(event.label, "");
    }
}

// Selecting rows and picking the new event's type change nothing of the file.
TEST_F(ConversationWindow, SelectingLeavesTheFileUnmodified) {
    ASSERT_TRUE(part.davIzozCommand("new"));
    ASSERT_TRUE(part.davIzozCommand("addconversation Second Paul"));
    state().conModified = false;
    draw();
    draw();
    ImGuiWindow* left = column("left");
    ASSERT_NE(left, nullptr);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Under the buttons and the header row, the first conversation's row.
    const float row = ImGui::GetTextLineHeight() + 2 * style.CellPadding.y;
    const float tableTop = left->DC.CursorStartPos.y + ImGui::GetFrameHeight() + style.ItemSpacing.y;
    clickAt(ImVec2(left->Pos.x + 30, tableTop + row * 1.5f));
    EXPECT_EQ(state().conSelectedConversation, 0);
    EXPECT_EQ(state().conSelectedEvent, -1);
    EXPECT_FALSE(state().conModified);
}

TEST_F(ConversationWindow, MissionsReadUpToTheFirstWordThatIsNoNumber) {
    EXPECT_EQ(conMissionsFromText("3 5 x 7"), (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(conMissionsFromText(" 10\t20 abc 30"), (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(conMissionsFromText("99999999999 1"), std::vector<int32_t>{});
}

TEST_F(ConversationWindow, ActorNamesAndLabels) {
    compiler::ConFile file;
    EXPECT_EQ(conActorNames(file), std::vector<std::string>{"RKHollis"});
    compiler::ConConversation& c = file.addConversation("Intro", "Paul");
    c.events.insert(c.events.begin(), compiler::makeConEvent(static_cast<int32_t>(ConEventType::Speech)));
    c.events[0].speakerName = "Anna";
    c.events[0].label = "B";
    c.events[1].label = "A";
    c.events.push_back(c.events[0]);
    file.names.push_back({1, "Zed"});
    EXPECT_EQ(conActorNames(file), (std::vector<std::string>{"Anna", "Paul", "RKHollis", "Zed"}));
    EXPECT_EQ(conEventLabels(c), (std::vector<std::string>{"B", "A", "B"}));
}

} // namespace
} // namespace hv::editor::test
