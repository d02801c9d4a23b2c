// Edit windows: typing through the script's filter, the size limit, undo, moves of the insertion point,
// Enter and the mouse, and drawing with the blinking cursor, on the fixture font (every glyph 6 wide and
// 10 high; rows 10 high, 11 apart).
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/gc/UGC.h"
#include "extension/widgets/UEditWindow.h"
#include "runtime/extension/EditWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace hv::extension {
namespace {

namespace e = offsets::EditWindow;
namespace t = offsets::TextWindow;
using Events = std::vector<std::string>;
using Positions = std::tuple<int32_t, int32_t, int32_t>; // insertPos, selectStart, selectEnd

// The lines the sound hook notes, compared whole; the names in them are those of the fixture's
// sound objects.
const std::string typeSound = "sound Type at None volume 1 pitch 1";
const std::string enterSound = "sound Enter at None volume 1 pitch 1";
// The request the root receives from the field when its text changes, noted ahead of TextChanged.
const std::string reconfigure = "Root.ChildRequestedReconfiguration(Memo)";

// Tests act on the window object directly, without a script frame, and compare complete event
// lists, so an extra event or a different order fails as well as a missing one.
class EditWindows : public ::testing::Test {
protected:
    static Positions positions(const UEditWindow& edit) {
        return {scriptValueAt<int32_t>(edit, e::insertPos), scriptValueAt<int32_t>(edit, e::selectStart),
                scriptValueAt<int32_t>(edit, e::selectEnd)};
    }
    // Writes the three fields raw, in the order of Positions: nothing is clamped, no event is sent
    // and the preferred column is not updated. Tests that depend on that column call
    // setInsertionPoint instead.
    static void select(UEditWindow& edit, int32_t insert, int32_t start, int32_t end) {
        setScriptValueAt(edit, e::insertPos, insert);
        setScriptValueAt(edit, e::selectStart, start);
        setScriptValueAt(edit, e::selectEnd, end);
    }
    // Stores the flag as a whole 32-bit word of 1 or 0.
    static void setFlag(UEditWindow& edit, std::uint64_t offset, bool on) {
        setScriptValueAt(edit, offset, uint32_t{on ? 1u : 0u});
    }

    test::EditWindowFixture f;
};

// make() sets the size, the sounds, the text and the undo list, so the flags, margins, limits,
// colour and blink time checked here come from the window's own creation.
TEST_F(EditWindows, InitWindowSetsTheFieldDefaultsAndOneSnapshot) {
    UEditWindow* edit = f.make();
    EXPECT_TRUE(scriptBoolAt(*edit, e::bEditable));
    EXPECT_TRUE(scriptBoolAt(*edit, offsets::Window::bIsSelectable));
    EXPECT_FALSE(scriptBoolAt(*edit, t::bTextIsAccelerator));
    EXPECT_EQ(scriptValueAt<float>(*edit, t::hMargin), 3.0f);
    EXPECT_EQ(scriptValueAt<float>(*edit, t::vMargin), 0.0f);
    EXPECT_EQ(scriptValueAt<uint8_t>(*edit, t::HAlign), 0);
    EXPECT_EQ(scriptValueAt<int32_t>(*edit, e::maxSize), 200000);
    EXPECT_EQ(scriptValueAt<int32_t>(*edit, e::maxUndos), 64);
    EXPECT_EQ(scriptValueAt<Color>(*edit, e::selectColor), (Color{196, 196, 196, 255}));
    EXPECT_EQ(scriptValueAt<float>(*edit, e::blinkStart), 0.75f);
    EXPECT_EQ(edit->undo.entries.size(), 1u);
    EXPECT_FALSE(edit->isChanged());
}

TEST_F(EditWindows, TypingOverASelectionReplacesItWithOneUndoEntry) {
    UEditWindow* edit = f.make("abcdefg");
    // Selects "cde", from 2 to 5. The typed "x" takes its place at 2, which leaves the point at 3
    // with nothing selected.
    select(*edit, 5, 2, 5);
    EXPECT_TRUE(edit->keyPressed("x"));
    EXPECT_EQ(*edit->text(), "abxfg");
    EXPECT_EQ(positions(*edit), Positions(3, 3, 3));
    // Removing the selection and inserting the character make one entry, so a single undo brings
    // back the whole old text.
    EXPECT_EQ(edit->undo.entries, (std::vector<std::string>{"abcdefg", "abxfg"}));
    // The filter is asked before the text changes; the sound comes last, once the change has been
    // reported.
    EXPECT_EQ(f.takeEvents(), (Events{"FilterChar(x)", reconfigure, "Memo.TextChanged(Memo, true)", typeSound}));
}

TEST_F(EditWindows, TypingRefusesControlCharactersTheConsoleKeysAndAFieldNotEditable) {
    UEditWindow* edit = f.make("ab");
    // The console keys, two control characters, of which 0x1f is the last before the space, and an
    // empty string.
    for (const char* typed : {"~", "`", "\x1f", "\t", ""}) {
        // The script's KeyPressed answers true: that answer comes back.
        EXPECT_TRUE(edit->keyPressed(typed));
        // The character is printed as a number, since control characters cannot be read in a
        // failure message; the empty string shows as 0, its terminator.
        EXPECT_EQ(*edit->text(), "ab") << int{typed[0]};
    }
    setFlag(*edit, e::bEditable, false);
    EXPECT_TRUE(edit->keyPressed("x"));
    EXPECT_EQ(*edit->text(), "ab");
    // The list was not taken since make(), so this covers the refused keys above too: none of them
    // reached the filter or played a sound.
    EXPECT_EQ(f.takeEvents(), Events{});
    // Without a script answer a refused key is not taken.
    UEditWindow* plain = f.make("ab", test::scriptClass("Extension.EditWindow"));
    // This class has no handler of the fixture's, so false is the window's own answer to a key it
    // does not take.
    EXPECT_FALSE(plain->keyPressed("~"));
    EXPECT_TRUE(plain->keyPressed("c"));
    // make() sets the text without moving the point, which is still at 0, so the "c" goes in
    // front.
    EXPECT_EQ(*plain->text(), "cab");
}

TEST_F(EditWindows, TheScriptFilterRefusesReplacesOrEmptiesEachCharacter) {
    UEditWindow* edit = f.make("ab");
    // The true answer comes from the script's KeyPressed; the filter's refusal shows in the text
    // and in the missing change event and sound.
    EXPECT_TRUE(edit->keyPressed("5"));
    EXPECT_EQ(*edit->text(), "ab");
    EXPECT_EQ(f.takeEvents(), Events{"FilterChar(5)"});
    // Called directly, the insertion reports the refusal itself: no character was left to insert.
    EXPECT_FALSE(edit->insertText("5", true, false));
    f.takeEvents();

    // Refused, emptied (dropped) and changed characters: what the script left goes in.
    select(*edit, 2, 2, 2);
    // "x" and "y" pass, "5" is refused, "#" is emptied and "*" becomes "Q", so "xyQ" is inserted
    // at 2. Every character is filtered before the text changes, and the whole insertion sends one
    // change event.
    EXPECT_TRUE(edit->insertText("x5y#*", true, false));
    EXPECT_EQ(*edit->text(), "abxyQ");
    EXPECT_EQ(f.takeEvents(), (Events{"FilterChar(x)", "FilterChar(5)", "FilterChar(y)", "FilterChar(#)",
                                      "FilterChar(*)", reconfigure, "Memo.TextChanged(Memo, true)"}));

    // Upper-casing comes before the script sees the character.
    setFlag(*edit, e::bUppercaseOnly, true);
    // The point is at 5 after the last insertion, so the upper-cased letter is appended.
    edit->keyPressed("q");
    EXPECT_EQ(*edit->text(), "abxyQQ");
    EXPECT_EQ(f.takeEvents().front(), "FilterChar(Q)");
}

TEST_F(EditWindows, ASingleLineFieldDropsNewlinesBeforeTheFilter) {
    UEditWindow* edit = f.make();
    setFlag(*edit, e::bSingleLine, true);
    // "|n" stands for a newline. Neither the pair nor the newline shows up among the filter's
    // events, so it was gone before the script was asked.
    EXPECT_TRUE(edit->insertText("a|nb", true, false));
    EXPECT_EQ(*edit->text(), "ab");
    EXPECT_EQ(f.takeEvents(), (Events{"FilterChar(a)", "FilterChar(b)", reconfigure, "Memo.TextChanged(Memo, true)"}));
    setFlag(*edit, e::bSingleLine, false);
    // The last argument selects what was inserted, here the one newline between 2 and 3.
    EXPECT_TRUE(edit->insertText("|n", true, true));
    EXPECT_EQ(*edit->text(), "ab\n");
    EXPECT_EQ(positions(*edit), Positions(3, 2, 3)); // the inserted text is selected
}

TEST_F(EditWindows, MaxSizeCutsTheInsertionButASelectionIsStillReplaced) {
    // entries is the expected length of the undo list afterwards: 1 means that no snapshot was
    // taken, 2 that the change was recorded.
    struct Case {
        std::string text;
        Positions before;
        std::string inserted;
        std::string after;
        size_t entries;
    };
    // The limit is 5 in each case. "abcd" has room for one character, so "xyz" is cut to "x". In
    // the third case the selection's two characters go first, which leaves five and so no room for
    // the "x". The last field is exactly full.
    const std::vector<Case> cases = {
        {"abcd", {4, 4, 4}, "xyz", "abcdx", 2},
        {"abcdefg", {7, 7, 7}, "x", "abcdefg", 1}, // already too long, nothing selected: true, no change
        {"abcdefg", {2, 0, 2}, "x", "cdefg", 2},    // the selection goes; there is no room for the x
        {"abcde", {1, 1, 1}, "x", "abcde", 1},
    };
    for (const Case& c : cases) {
        UEditWindow* edit = f.make(c.text);
        // Set after make(), so a field may start out longer than its limit allows.
        setScriptValueAt(*edit, e::maxSize, int32_t{5});
        select(*edit, std::get<0>(c.before), std::get<1>(c.before), std::get<2>(c.before));
        // True also where no character fitted: lack of room does not count as a refusal, unlike
        // characters the filter turns down.
        EXPECT_TRUE(edit->insertText(c.inserted, true, false)) << c.text;
        EXPECT_EQ(*edit->text(), c.after) << c.text;
        EXPECT_EQ(edit->undo.entries.size(), c.entries) << c.text;
    }
}

TEST_F(EditWindows, TheUndoListKeepsMaxUndosPlusOneAndTheUnchangedEntryFollows) {
    UEditWindow* edit = f.make("a");
    // A limit of 2 keeps three entries: the current text and two steps back.
    setScriptValueAt(*edit, e::maxUndos, int32_t{2});
    select(*edit, 1, 1, 1);
    edit->insertText("b", true, false);
    edit->undo.unchanged = edit->undo.current; // "ab" counts as unchanged
    edit->insertText("c", true, false);
    edit->insertText("d", true, false);
    // The fourth snapshot pushed out "a", and the unchanged index moved from 1 to 0 so that it
    // still names "ab".
    EXPECT_EQ(edit->undo.entries, (std::vector<std::string>{"ab", "abc", "abcd"}));
    EXPECT_EQ(edit->undo.unchanged, 0);
    edit->insertText("e", true, false);
    EXPECT_EQ(edit->undo.entries, (std::vector<std::string>{"abc", "abcd", "abcde"}));
    // "ab" has now been dropped itself, so -1 says that no entry in the list is the unchanged one.
    EXPECT_EQ(edit->undo.unchanged, -1);
    EXPECT_EQ(edit->undo.current, 2);

    // No limit: every snapshot stays, and the limit's sum does not overflow.
    setScriptValueAt(*edit, e::maxUndos, int32_t{INT_MAX});
    edit->insertText("f", true, false);
    edit->insertText("g", true, false);
    EXPECT_EQ(edit->undo.entries.size(), 5u);
    // 0 or below means 64.
    setScriptValueAt(*edit, e::maxUndos, int32_t{0});
    for (int i = 0; i < 70; ++i)
        edit->insertText("h", true, false);
    // The five entries and 70 insertions would make 75. The fallback keeps 64 in all, without the
    // extra entry that a limit of 2 allowed above.
    EXPECT_EQ(edit->undo.entries.size(), 64u);
}

TEST_F(EditWindows, UndoAndRedoRestoreTextButNeitherThePointNorTheBlink) {
    UEditWindow* edit = f.make("ab");
    // The list holds one entry, so there is no step back and no event either.
    edit->undoStep();
    EXPECT_EQ(f.takeEvents(), Events{}); // nothing to undo after a reset

    select(*edit, 2, 2, 2);
    edit->insertText("cd", true, false);
    const double edited = edit->undo.lastEditTime;
    // The clock moves well past the edit, so an undo that restarted the blink would leave a
    // different edit time behind.
    guiState().clock = edited + 50.0;
    f.takeEvents();
    edit->undoStep();
    EXPECT_EQ(*edit->text(), "ab");
    // The point is only clamped into the shorter text; the blink still counts from the edit.
    EXPECT_EQ(positions(*edit), Positions(2, 2, 2));
    EXPECT_EQ(edit->undo.lastEditTime, edited);
    // False in the event, because undo has returned to the entry that counts as unchanged.
    EXPECT_EQ(f.takeEvents(), (Events{reconfigure, "Memo.TextChanged(Memo, false)"}));
    // Already at the first entry, so nothing happens; the redo past the last entry below is
    // equally silent.
    edit->undoStep();
    EXPECT_EQ(f.takeEvents(), Events{});
    edit->redoStep();
    EXPECT_EQ(*edit->text(), "abcd");
    EXPECT_EQ(f.takeEvents(), (Events{reconfigure, "Memo.TextChanged(Memo, true)"}));
    edit->redoStep();
    EXPECT_EQ(f.takeEvents(), Events{});
    // A new snapshot drops what could be redone.
    edit->undoStep();
    // The point is still at 2, where the undo had clamped it, so "x" follows "ab". The entry
    // "abcd", which could have been redone, is gone.
    edit->insertText("x", true, false);
    EXPECT_EQ(edit->undo.entries, (std::vector<std::string>{"ab", "abx"}));
}

TEST_F(EditWindows, WordMovesTakeUnderscoresAsPartOfAWord) {
    UEditWindow* edit = f.make("foo_bar baz");
    // Starts at the end. "baz" begins at 8, and the next step left crosses the space and all of
    // "foo_bar" to 0; a break at the underscore would have stopped at 4.
    select(*edit, 11, 11, 11);
    edit->moveInsertionPoint(editMoves::wordLeft, false);
    EXPECT_EQ(std::get<0>(positions(*edit)), 8);
    edit->moveInsertionPoint(editMoves::wordLeft, false);
    EXPECT_EQ(std::get<0>(positions(*edit)), 0);
    // To the right a step passes the word and the space after it, landing on the start of "baz" at
    // 8; the next finds no further word and stops at the end, 11. The anchor stays at 0
    // throughout.
    edit->moveInsertionPoint(editMoves::wordRight, true);
    EXPECT_EQ(positions(*edit), Positions(8, 0, 8));
    edit->moveInsertionPoint(editMoves::wordRight, true);
    EXPECT_EQ(positions(*edit), Positions(11, 0, 11));
    // A byte above 127 is no letter, whatever the sign of char.
    *edit->text() = "ab\xe9" "cd";
    // The assignment above left the point where it was, so it is moved to the new end, 5, first.
    // The literal is split in two because "c" and "d" would otherwise be read as digits of the hex
    // escape.
    edit->moveInsertionPoint(editMoves::textEnd, false);
    edit->moveInsertionPoint(editMoves::wordLeft, false);
    // The byte at index 2 separates the words, so the step left stops at 3, before "cd".
    EXPECT_EQ(std::get<0>(positions(*edit)), 3);
}

TEST_F(EditWindows, CharacterAndRowMovesWithTheSelectionAnchor) {
    // The rows start at 0, 4 and 9, and the text is 11 long; the newlines are at 3 and 8.
    UEditWindow* edit = f.make("abc\ndefg\nhi");
    struct Step {
        uint8_t move;
        bool extend;
        Positions after;
    };
    select(*edit, 6, 6, 6);
    // Each step starts from where the one before ended. Extending keeps selectStart as the anchor
    // and moves the other end, so after textStart the selection runs backwards from 8 to 0. A
    // plain move to the right goes one on from the point, from 7 to 8, and drops the selection.
    // Moves past either end stay there, and an unknown move such as 99 does nothing, even when
    // extending.
    const std::vector<Step> steps = {
        {editMoves::rowStart, false, {4, 4, 4}},  {editMoves::rowEnd, true, {8, 4, 8}},
        {editMoves::left, true, {7, 4, 7}},       {editMoves::right, false, {8, 8, 8}},
        {editMoves::textStart, true, {0, 8, 0}},  {editMoves::left, true, {0, 8, 0}},
        {editMoves::textEnd, false, {11, 11, 11}}, {editMoves::right, false, {11, 11, 11}},
        {99, true, {11, 11, 11}},
    };
    for (const Step& step : steps) {
        edit->moveInsertionPoint(step.move, step.extend);
        EXPECT_EQ(positions(*edit), step.after) << int{step.move};
    }
}

TEST_F(EditWindows, AColumnSurvivesAShortRowOnTheWayUp) {
    UEditWindow* edit = f.make("abcdef\nab\nabcdef");
    // Row 2 starts at 10, so 15 is its column 5. The preferred column is kept in pixels without
    // the margin: 5 glyphs of 6 make 30.
    edit->setInsertionPoint(15, false);
    EXPECT_EQ(scriptValueAt<float>(*edit, e::insertPreferredCol), 30.0f);
    edit->moveInsertionPoint(editMoves::rowUp, false);
    EXPECT_EQ(std::get<0>(positions(*edit)), 9); // the end of "ab"
    // The point stands at 12 pixels now, but the wanted column is kept, so the next move up can
    // return to column 5.
    EXPECT_EQ(scriptValueAt<float>(*edit, e::insertPreferredCol), 30.0f);
    edit->moveInsertionPoint(editMoves::rowUp, false);
    EXPECT_EQ(std::get<0>(positions(*edit)), 5);
    edit->moveInsertionPoint(editMoves::rowUp, false); // clamped to the first row
    EXPECT_EQ(std::get<0>(positions(*edit)), 5);
    // Without rows, row moves do nothing.
    UEditWindow* empty = f.make();
    // An empty text has no rows to move between, so the point and the selection stay at 0.
    select(*empty, 0, 0, 0);
    empty->moveInsertionPoint(editMoves::rowDown, false);
    EXPECT_EQ(positions(*empty), Positions(0, 0, 0));
}

TEST_F(EditWindows, APageIsTheWholeRowsOfTheHeight) {
    // Eight rows of one letter and a newline, so row n starts at 2n.
    UEditWindow* edit = f.make("a\nb\nc\nd\ne\nf\ng\nh");
    setScriptValueAt(*edit, offsets::Window::Height, 35.0f); // 35 / 11: three rows
    edit->setInsertionPoint(0, false);
    edit->moveInsertionPoint(editMoves::pageDown, false);
    // Three rows down from row 0 is row 3, which starts at 6.
    EXPECT_EQ(std::get<0>(positions(*edit)), 6);
    edit->moveInsertionPoint(editMoves::pageDown, false);
    edit->moveInsertionPoint(editMoves::pageDown, false);
    // The second page reaches row 6; the third would reach row 9 and is held at row 7, the last.
    EXPECT_EQ(std::get<0>(positions(*edit)), 14); // the last row
    edit->moveInsertionPoint(editMoves::pageUp, false);
    // Three rows up from row 7 is row 4.
    EXPECT_EQ(std::get<0>(positions(*edit)), 8);
    // Lower than a row: a page is one row.
    setScriptValueAt(*edit, offsets::Window::Height, 5.0f);
    edit->moveInsertionPoint(editMoves::pageUp, false);
    // 5 / 11 gives no whole row, but a page move still goes up one, from row 4 to row 3.
    EXPECT_EQ(std::get<0>(positions(*edit)), 6);
}

TEST_F(EditWindows, ARowSpacingThatFoldsTheRowsBackAndATinyBlinkPeriodStayDefined) {
    UEditWindow* edit = f.make("ab\ncd\nef");
    // Glyph height and spacing add up to the row pitch: 10 - 100 = -90. Dividing by it yields
    // negative or backward row numbers, which must be clamped before a row is looked up.
    setScriptValueAt(*edit, offsets::LargeTextWindow::vSpace, -100.0f); // pitch -90
    ASSERT_TRUE(f.root->setFocusWindow(edit));
    edit->mouseButtonPressed(3.0f, 50.0f, 1, 1); // floor(50 / -90) = -1: the first row
    EXPECT_EQ(std::get<0>(positions(*edit)), 0);
    // -500 / -90 is a little above 5, beyond the last of the three rows, which starts at 6.
    edit->mouseButtonPressed(3.0f, -500.0f, 1, 1); // row 5: the last
    EXPECT_EQ(std::get<0>(positions(*edit)), 6);
    edit->moveInsertionPoint(editMoves::pageUp, false); // 40 / -90: a page of one row
    // From row 2 to row 1, which starts at 3: the negative quotient neither turns the move round
    // nor stops it.
    EXPECT_EQ(std::get<0>(positions(*edit)), 3);
    // A pitch of 0: the click at the top margin divides 0 by 0.
    setScriptValueAt(*edit, offsets::LargeTextWindow::vSpace, -10.0f);
    edit->mouseButtonPressed(3.0f, 0.0f, 1, 1);
    EXPECT_EQ(std::get<0>(positions(*edit)), 0);
    // Dividing the height by a pitch of 0 gives no finite page, so the move runs on to the last
    // row.
    edit->moveInsertionPoint(editMoves::pageDown, false);
    EXPECT_EQ(std::get<0>(positions(*edit)), 6);

    // 0.05 seconds into the blinking is already some 1e29 half periods, far beyond what an integer
    // type holds. Each time tried lies past the steady 0.75 seconds, so the answer depends on that
    // count.
    setScriptValueAt(*edit, e::blinkPeriod, 1e-30f);
    for (double since : {0.8, 1.0e6, 1.0e300}) {
        test::EditWindowFixture::clockAfterEdit(*edit, since);
        EXPECT_FALSE(edit->cursorBlinkOn()) << since; // a count of halves too large to be odd
    }
}

TEST_F(EditWindows, EnterActivatesAnEditableSingleLineFieldInsteadOfTheKeyEvent) {
    UEditWindow* edit = f.make("ab");
    setFlag(*edit, e::bSingleLine, true);
    // The sound comes before the activation, and no VirtualKeyPressed is noted. The event's false
    // says that the text has not been changed.
    EXPECT_TRUE(edit->virtualKeyPressed(13, false));
    EXPECT_EQ(f.takeEvents(), (Events{enterSound, "Memo.EditActivated(Memo, false)"}));
    setFlag(*edit, e::bEditable, false);
    // A field that is not editable hands Enter to the script as an ordinary key and returns its
    // answer, false, but the sound is still played.
    EXPECT_FALSE(edit->virtualKeyPressed(13, false));
    EXPECT_EQ(f.takeEvents(), (Events{enterSound, "Memo.VirtualKeyPressed(13, false)"}));
    setFlag(*edit, e::bEditable, true);
    setFlag(*edit, e::bSingleLine, false);
    // A field of several lines passes Enter on as well, with the repeat flag unchanged.
    edit->virtualKeyPressed(13, true);
    EXPECT_EQ(f.takeEvents(), (Events{enterSound, "Memo.VirtualKeyPressed(13, true)"}));
    // Another key reaches the script in the same way but plays no sound.
    edit->virtualKeyPressed(37, false);
    EXPECT_EQ(f.takeEvents(), (Events{"Memo.VirtualKeyPressed(37, false)"}));
}

TEST_F(EditWindows, AMousePressTakesTheFocusAndPlacesThePointByHalfCharacters) {
    UEditWindow* edit = f.make("abc\ndef");
    // Row 1 starts at y 11; x 9.6 past the margin lies past the middle of the "e".
    EXPECT_TRUE(edit->mouseButtonPressed(12.6f, 13.0f, 2, 1));
    // The press gave the field the focus; nothing before it in this test did.
    EXPECT_EQ(f.root->focusWindow(), edit);
    EXPECT_EQ(positions(*edit), Positions(6, 6, 6));
    // The script is asked before the field acts on the press. Button 2 is passed here and button 1
    // below, and both place the point.
    EXPECT_EQ(f.takeEvents().front(), "Memo.MouseButtonPressed(12.6, 13, 2, 1)");
    // The "e" covers 6 to 12 from the margin, so its middle is at 9: 9.6 puts the point after it,
    // at 6, and 8 before it, at 5.
    edit->mouseButtonPressed(11.0f, 13.0f, 1, 1); // 8: before the middle of the "e"
    EXPECT_EQ(std::get<0>(positions(*edit)), 5);
    // Row 0 ends at 3, in front of the newline, so the point does not slip into the next row.
    edit->mouseButtonPressed(90.0f, 0.0f, 1, 1); // past the end of the row
    EXPECT_EQ(std::get<0>(positions(*edit)), 3);

    // A script that takes the press stops it.
    f.root->setFocusWindow(nullptr);
    UEditWindow* stopped = f.make("abc", f.stoppingClass);
    select(*stopped, 1, 1, 1);
    // Unhandled, a press this far right would put the point at 3. The point stays at 1 and the
    // focus stays empty, since the script's true answer ends the handling.
    EXPECT_TRUE(stopped->mouseButtonPressed(90.0f, 0.0f, 1, 1));
    EXPECT_EQ(std::get<0>(positions(*stopped)), 1);
    EXPECT_EQ(f.root->focusWindow(), nullptr);
}

TEST_F(EditWindows, TheCursorIsSteadyThenOffAndOnForHalfAPeriodEach) {
    UEditWindow* edit = f.make("ab");
    edit->setInsertionPoint(2, false);
    // Steady for 0.75 seconds, then the half periods of 0.5 are counted from there: an even count
    // is off, an odd one on. 1.24 is still in half 0 and off, 1.25 begins half 1 and is on, 1.75
    // begins half 2 and is off again.
    const std::vector<std::pair<double, bool>> cases = {{0.0, true},   {0.74, true},  {0.75, false}, {1.24, false},
                                                         {1.25, true}, {1.74, true},  {1.75, false}};
    for (const auto& [since, on] : cases) {
        test::EditWindowFixture::clockAfterEdit(*edit, since);
        EXPECT_EQ(edit->cursorBlinkOn(), on) << since;
    }
    // A period of 0 cannot be divided by and means no blinking, so the cursor is on even at 1.75,
    // where the loop ended and it was off.
    setScriptValueAt(*edit, e::blinkPeriod, 0.0f);
    EXPECT_TRUE(edit->cursorBlinkOn());

    // Drawn only while the field has the focus and is editable.
    test::EditWindowFixture::clockAfterEdit(*edit, 0.0);
    // The graphics context is set up for this window before it is drawn into.
    f.gc.gc->resetFromWindow(edit, 0, 0);
    edit->draw(f.gc.gc);
    // The blink is in its steady phase here, so the missing focus alone keeps the cursor away.
    // Drawing records in bCursorShowing whether the cursor was shown.
    EXPECT_FALSE(scriptBoolAt(*edit, e::bCursorShowing));
    f.root->setFocusWindow(edit);
    edit->draw(f.gc.gc);
    EXPECT_TRUE(scriptBoolAt(*edit, e::bCursorShowing));
    setFlag(*edit, e::bEditable, false);
    edit->draw(f.gc.gc);
    // The flag was true after the draw before, so each draw has to write it anew, also when there
    // is no cursor.
    EXPECT_FALSE(scriptBoolAt(*edit, e::bCursorShowing));
}

TEST_F(EditWindows, DrawingPutsTheHighlightTheTextAndTheInverseTextInOrderThenTheCursor) {
    UEditWindow* edit = f.make("abcd\nef");
    // Green tells the passes apart: the highlight has 196, the text and the cursor 255, the
    // inverse text 0.
    setScriptValueAt(*edit, offsets::Window::TextColor, Color{0, 255, 0, 255});
    f.root->setFocusWindow(edit);
    select(*edit, 6, 2, 6); // "cd", the newline and "e"
    // No time since the edit, so the cursor is in its steady phase and must be drawn.
    test::EditWindowFixture::clockAfterEdit(*edit, 0.0);
    f.gc.gc->resetFromWindow(edit, 0, 0);
    // Cleared right before drawing, so that the recorded calls are those of this one draw.
    f.gc.canvas.calls.clear();
    edit->draw(f.gc.gc);

    // One recorded canvas call cut down to what the test compares; the defaulted comparison lets
    // whole vectors be checked, order included.
    struct Piece {
        char kind; // R a rectangle, or the glyph's character
        float x;
        float y;
        float w;
        uint8_t green; // of the colour
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> pieces;
    for (const auto& call : f.gc.canvas.calls) {
        // The canvas records colours as floats from 0 to 1; adding a half rounds back to the byte
        // instead of cutting off.
        const auto green = static_cast<uint8_t>(call.color.g * 255.0f + 0.5f);
        // Rectangles are the highlight and the cursor. A tile is a glyph, whose character the
        // recording canvas gives as the fifth value. Calls of other kinds are passed over.
        if (call.kind == test::RecordingCanvas::Rect)
            pieces.push_back({'R', call.values[0], call.values[1], call.values[2], green});
        else if (call.kind == test::RecordingCanvas::Tile)
            pieces.push_back({static_cast<char>(call.values[4]), call.values[0], call.values[1], call.values[2], green});
    }
    // x is the margin of 3 plus 6 for each column, and the second row is at y 11. "cd" starts at
    // column 2, hence 15 with a width of 12; the newline adds no width to the highlight. The point
    // at 6 stands before the "f", so the cursor is at 3 + 6 = 9 and one pixel wide.
    const std::vector<Piece> expected = {
        {'R', 15, 0, 12, 196}, {'R', 3, 11, 6, 196},                                              // highlight
        {'a', 3, 0, 6, 255},   {'b', 9, 0, 6, 255},   {'c', 15, 0, 6, 255}, {'d', 21, 0, 6, 255}, // text
        {'e', 3, 11, 6, 255},  {'f', 9, 11, 6, 255},                                              //
        {'c', 15, 0, 6, 0},    {'d', 21, 0, 6, 0},    {'e', 3, 11, 6, 0},                          // inverse
        {'R', 9, 11, 1, 255},                                                                     // cursor
    };
    // The order is part of the check: a highlight drawn later would cover the text, and the
    // inverse glyphs have to land on top of the normal ones.
    EXPECT_EQ(pieces, expected);
    // Without the focus no selection is shown.
    f.root->setFocusWindow(nullptr);
    f.gc.canvas.calls.clear();
    // The selection fields still hold 2 and 6, yet only glyphs may be drawn: a rectangle would be
    // a highlight or the cursor.
    edit->draw(f.gc.gc);
    for (const auto& call : f.gc.canvas.calls)
        EXPECT_EQ(call.kind, test::RecordingCanvas::Tile);
}

} // namespace
} // namespace hv::extension
