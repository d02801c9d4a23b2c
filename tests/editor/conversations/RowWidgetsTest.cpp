// The conversation editor's row widgets with input injected into a bare GUI context.
#include "ConversationGui.h"

#include "editor/conversations/RowWidgets.h"

#include <imgui_internal.h>

#include <string>
#include <vector>

namespace hv::editor::test {
namespace {

using RowWidgets = ConversationGui;

// The text box takes the string's own storage and grows it: nothing is cut at any length.
TEST_F(RowWidgets, TextRowsEditLongStringsWhole) {
    std::string text(10000, 'a');
    text[5000] = 'm';
    bool changed = false;
    const auto body = [&] { changed |= editString("Speech", text); };
    frame(body);
    click(centre(last), body);
    key(ImGuiKey_End, body);
    type("bc", body);
    EXPECT_TRUE(changed);
    ASSERT_EQ(text.size(), 10002u);
    EXPECT_EQ(text.substr(9998), "aabc");
    EXPECT_EQ(text[5000], 'm');
    EXPECT_EQ(text.find('\0'), std::string::npos);

    // Shrinking gives the bytes back.
    key(ImGuiKey_Backspace, body);
    key(ImGuiKey_Backspace, body);
    key(ImGuiKey_Backspace, body);
    EXPECT_EQ(text.size(), 9999u);
}

// Stored values outside the list are kept, not read past, until an item is picked.
TEST_F(RowWidgets, CombosKeepValuesOutsideTheirList) {
    const char* const items[] = {"Normal", "Computer"};
    for (const int32_t outside : {-1, 99}) {
        SCOPED_TRACE(outside);
        int32_t value = outside;
        bool changed = false;
        const auto body = [&] { changed |= editCombo("Font", value, items, 2); };
        frame(body);
        frame(body);
        EXPECT_EQ(value, outside);
        EXPECT_FALSE(changed);
        // Open the drop-down and pick its second entry.
        const ImVec2 combo = centre(last);
        click(combo, body);
        ImGuiWindow* popup = ImGui::GetCurrentContext()->NavWindow;
        ASSERT_NE(popup, nullptr);
        const float row = ImGui::GetTextLineHeightWithSpacing();
        click(ImVec2(combo.x, popup->Pos.y + ImGui::GetStyle().WindowPadding.y + row * 1.5f), body);
        EXPECT_TRUE(changed);
        EXPECT_EQ(value, 1);
        io->AddMouseButtonEvent(0, false);
    }
}

TEST_F(RowWidgets, IntRowsTakeAnyNumber) {
    int32_t count = 1;
    bool changed = false;
    const auto body = [&] { changed |= editInt("Count", count); };
    frame(body);
    // The box is the row's first control, left of the step buttons.
    click(ImVec2(last.Min.x + 10, centre(last).y), body);
    key(ImGuiKey_Backspace, body);
    type("-100000", body);
    key(ImGuiKey_Enter, body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(count, -100000);
}

// An empty suggestion list opens an empty drop-down; the text box still edits.
TEST_F(RowWidgets, PicksWithoutSuggestions) {
    std::string text = "Paul";
    const std::vector<std::string> none;
    bool changed = false;
    const auto body = [&] { changed |= editStringWithPicks("Speaker", text, none); };
    frame(body);
    const ImVec2 arrow = centre(last);
    click(arrow, body);
    EXPECT_TRUE(ImGui::IsPopupOpen("##picks", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
    EXPECT_FALSE(changed);
    // Close it, then type into the box left of the arrow.
    // A click on the box closes it; the next one goes into the box.
    click(ImVec2(20, arrow.y), body);
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId));
    click(ImVec2(20, arrow.y), body);
    key(ImGuiKey_End, body);
    type("o", body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(text, "Paulo");
}

TEST_F(RowWidgets, PicksCopyTheChosenSuggestion) {
    std::string text;
    const std::vector<std::string> names = {"JCDenton", "RKHollis"};
    int asked = 0;
    bool changed = false;
    const auto body = [&] {
        changed |= editStringWithPicks("Speaker", text, [&] {
            ++asked;
            return names;
        });
    };
    frame(body);
    frame(body);
    // Asked only while the drop-down is open.
    EXPECT_EQ(asked, 0);
    click(centre(last), body);
    frame(body); // the drop-down's first frame only measures it
    EXPECT_GT(asked, 0);
    ImGuiWindow* popup = ImGui::GetCurrentContext()->NavWindow;
    ASSERT_NE(popup, nullptr);
    const float row = ImGui::GetTextLineHeightWithSpacing();
    click(ImVec2(popup->Pos.x + 20, popup->Pos.y + ImGui::GetStyle().WindowPadding.y + row * 1.5f), body);
    EXPECT_TRUE(changed);
    EXPECT_EQ(text, "RKHollis");
}

} // namespace
} // namespace hv::editor::test
