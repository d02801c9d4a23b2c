// A script tab's line index, its modified test and the source input's callback, measured one pixel a byte.
#include "editor/scripts/ScriptTab.h"
#include "editor/scripts/ScriptEditor.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <vector>

namespace hv::editor {
namespace {

// One unit per byte makes maxLineWidth in the tests below equal the byte count of the longest
// line, with no font loaded.
float bytes(std::string_view text) {
    return static_cast<float>(text.size());
}

// Builds a tab as if just loaded: savedText equals text, so it starts unmodified. reindex comes
// last because it reads the text, and lineText and lineOf depend on the line starts it fills.
ScriptTab indexed(std::string text) {
    ScriptTab tab;
    tab.text = std::move(text);
    tab.savedText = tab.text;
    tab.reindex(bytes);
    return tab;
}

TEST(ScriptTab, Reindex) {
    const ScriptTab empty = indexed("");
    // Even an empty text has one line, starting at 0.
    EXPECT_EQ(empty.lineStarts, (std::vector<uint64_t>{0}));
    EXPECT_EQ(empty.lineStartsInComment, (std::vector<uint8_t>{0}));
    EXPECT_EQ(empty.maxLineWidth, 0.0f);

    // A comment over lines 1 to 3 marks lines 2 and 3; the text after its close is scanned again.
    const ScriptTab comment = indexed("a /* b\nc\nd */ e\n/*/ f\ng");
    // The newlines sit at offsets 6, 8, 15 and 21, so each following line starts one byte later:
    // 7, 9, 16 and 22.
    EXPECT_EQ(comment.lineStarts, (std::vector<uint64_t>{0, 7, 9, 16, 22}));
    EXPECT_EQ(comment.lineStartsInComment, (std::vector<uint8_t>{0, 1, 1, 0, 0}));
    EXPECT_EQ(comment.maxLineWidth, 6.0f);
    EXPECT_EQ(comment.lineText(2), "d */ e");
    EXPECT_EQ(comment.lineText(4), "g");

    const ScriptTab trailing = indexed("ab\nabcd\n");
    // The final newline at offset 7 opens an empty last line at 8, which equals the text's size;
    // lineText must accept that start and give an empty string.
    EXPECT_EQ(trailing.lineStarts, (std::vector<uint64_t>{0, 3, 8}));
    EXPECT_EQ(trailing.maxLineWidth, 4.0f);
    EXPECT_EQ(trailing.lineText(2), "");
}

// The line shown for a caret: the entries of lineStarts not above it.
TEST(ScriptTab, CaretLines) {
    const ScriptTab tab = indexed("ab\ncd\n");
    EXPECT_EQ(tab.lineOf(0) + 1, 1u);
    EXPECT_EQ(tab.lineOf(2) + 1, 1u);
    EXPECT_EQ(tab.lineOf(3) + 1, 2u);
    EXPECT_EQ(tab.lineOf(6) + 1, 3u);
}

TEST(ScriptTab, ModifiedAndCarriageReturns) {
    struct Case {
        std::string text, saved;
        bool modified;
    };
    // "abd" against "abc" has equal lengths, so comparing sizes alone would not find the change.
    const std::vector<Case> cases = {
        {"", "", false}, {"abc", "abc", false}, {"abd", "abc", true}, {"ab", "abc", true}, {"", "a", true},
    };
    for (const Case& c : cases) {
        ScriptTab tab;
        tab.text = c.text;
        tab.savedText = c.saved;
        EXPECT_EQ(tab.modified(), c.modified) << c.text << " / " << c.saved;
    }
    // Both carriage returns before the last newline go, not just the one next to it.
    EXPECT_EQ(stripCarriageReturns("a\r\nb\r\r\n"), "a\nb\n");
    EXPECT_EQ(withCarriageReturns("a\nb\n"), "a\r\nb\r\n");
}

// Fills in the fields the callback works with, as ImGui would. The length is passed separately
// from tab.text so that a test can report an input that is shorter or longer than the tab's text.
// Buf points into tab.text, so it is stale once that string reallocates.
ImGuiInputTextCallbackData callbackData(ScriptTab& tab, ImGuiInputTextFlags event, int length, int cursor) {
    ImGuiInputTextCallbackData data;
    data.EventFlag = event;
    data.UserData = &tab;
    data.Buf = tab.text.data();
    data.BufTextLen = length;
    data.CursorPos = cursor;
    data.SelectionStart = cursor;
    data.SelectionEnd = cursor;
    return data;
}

TEST(ScriptInputCallback, GotoPastTheEndThenFollowsTheCursor) {
    ScriptTab tab = indexed("one\ntwo\nthree");
    tab.gotoLine = 9;
    ImGuiInputTextCallbackData first = callbackData(tab, ImGuiInputTextFlags_CallbackAlways, 13, 2);
    EXPECT_EQ(scriptInputCallback(&first), 0);
    EXPECT_EQ(first.CursorPos, 8);
    EXPECT_EQ(first.SelectionStart, 8);
    EXPECT_EQ(first.SelectionEnd, 8);
    EXPECT_EQ(tab.gotoLine, 0);
    EXPECT_EQ(tab.caret, 8);

    ImGuiInputTextCallbackData next = callbackData(tab, ImGuiInputTextFlags_CallbackAlways, 13, 5);
    scriptInputCallback(&next);
    EXPECT_EQ(next.CursorPos, 5);
    EXPECT_EQ(tab.caret, 5);

    // A line start beyond what the input holds now is capped at its length.
    tab.gotoLine = 3;
    ImGuiInputTextCallbackData shorter = callbackData(tab, ImGuiInputTextFlags_CallbackAlways, 6, 0);
    scriptInputCallback(&shorter);
    EXPECT_EQ(shorter.CursorPos, 6);
}

TEST(ScriptInputCallback, ResizePointsTheInputAtTheText) {
    ScriptTab tab = indexed("ab");
    // For a resize event the length is the size wanted, here 40. Growing the string may move its
    // storage, so Buf has to be set again or ImGui would go on writing to the old memory.
    ImGuiInputTextCallbackData grow = callbackData(tab, ImGuiInputTextFlags_CallbackResize, 40, 0);
    scriptInputCallback(&grow);
    ASSERT_EQ(tab.text.size(), 40u);
    EXPECT_EQ(grow.Buf, tab.text.data());
    EXPECT_EQ(tab.text.substr(0, 2), "ab");
    EXPECT_EQ(tab.text[39], '\0');
    ImGuiInputTextCallbackData shrink = callbackData(tab, ImGuiInputTextFlags_CallbackResize, 1, 0);
    scriptInputCallback(&shrink);
    EXPECT_EQ(tab.text, "a");
    EXPECT_EQ(shrink.Buf, tab.text.data());
}

} // namespace
} // namespace hv::editor
