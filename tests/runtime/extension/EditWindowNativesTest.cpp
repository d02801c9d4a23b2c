// The natives of edit windows, and the text natives' road into them, called through a real frame.
#include "core/Frame.h"
#include "extension/WindowResources.h"
#include "extension/widgets/TextWidgetNatives.h"
#include "extension/widgets/UEditWindow.h"
#include "runtime/extension/EditWindowFixture.h"
#include "runtime/extension/NativeCallTest.h"
#include "support/ScriptClasses.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace hv::extension {
namespace {

namespace e = offsets::EditWindow;
namespace w = offsets::Window;
using Positions = std::tuple<int32_t, int32_t, int32_t>; // insertPos, selectStart, selectEnd
using test::boolArg;
using test::byteArg;
using test::floatArg;
using test::intArg;
using test::stringArg;

// The fixture member is built before the constructor's body runs, so its classes exist by the time
// the text natives are registered. Natives are called by number on a window, and the outcome is
// read from the window's script fields, its undo list and the noted events.
class EditWindowNatives : public test::NativeCallTest {
protected:
    EditWindowNatives() { registerTextWindowNatives(); }

    void call(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args = {}) {
        runVoid(on, native, args);
    }
    static Positions positions(const UEditWindow& edit) {
        return {scriptValueAt<int32_t>(edit, e::insertPos), scriptValueAt<int32_t>(edit, e::selectStart),
                scriptValueAt<int32_t>(edit, e::selectEnd)};
    }
    // The events noted since the last look that name the event.
    size_t taken(const std::string& event) {
        // Taking empties the whole list, so a count also discards the events it does not match,
        // and the next count starts from zero.
        const std::vector<std::string> events = f.takeEvents();
        return static_cast<size_t>(std::count_if(events.begin(), events.end(), [&](const std::string& line) {
            return line.find(event) != std::string::npos;
        }));
    }
    // Script booleans come back as 32-bit values, hence the comparison with 0.
    bool changed(UEditWindow* edit) { return run<uint32_t>(edit, 1892, {}) != 0; }

    test::EditWindowFixture f;
};

TEST_F(EditWindowNatives, SettingTheTextGoesThroughTheFilterAndCountsAsAChange) {
    UEditWindow* edit = f.make("old");
    setScriptValueAt(*edit, e::insertPos, int32_t{2});
    setScriptValueAt(*edit, e::selectStart, int32_t{1});
    // "|n" becomes a newline and the filter empties the "#", which leaves eight characters. The
    // point and selection set above must not survive into the new text.
    call(edit, 1550, {stringArg("new|ntext#")});
    EXPECT_EQ(*edit->text(), "new\ntext");
    EXPECT_EQ(positions(*edit), Positions(0, 0, 0));
    // The new text is the sole entry: setting starts the undo list over, so "old" cannot be
    // brought back by undo.
    EXPECT_EQ(edit->undo.entries, std::vector<std::string>{"new\ntext"});
    EXPECT_TRUE(changed(edit));
    EXPECT_EQ(taken("TextChanged(Memo, true)"), 1u);

    // The same text again is still a change, unlike in a plain text window.
    call(edit, 1890);
    // The mark was cleared just before, so a true answer below can come from this call alone.
    call(edit, 1550, {stringArg("new|ntext")});
    EXPECT_TRUE(changed(edit));
    EXPECT_EQ(taken("TextChanged"), 1u);

    // A text the filter empties leaves the old one.
    call(edit, 1550, {stringArg("123")});
    // All three characters are digits, which the filter refuses, so nothing is left to set and no
    // event is sent.
    EXPECT_EQ(*edit->text(), "new\ntext");
    EXPECT_EQ(taken("TextChanged"), 0u);

    // Both limits apply to one call: the newline is dropped for the single line, then "abcd" is
    // cut to three characters.
    setScriptValueAt(*edit, e::bSingleLine, uint32_t{1});
    setScriptValueAt(*edit, e::maxSize, int32_t{3});
    call(edit, 1550, {stringArg("a|nbcd")});
    EXPECT_EQ(*edit->text(), "abc");
    f.takeEvents();

    // Appending takes no edit road: no filter, no limit, no undo; the positions are only clamped.
    setScriptValueAt(*edit, e::insertPos, int32_t{100});
    // Two digits, which the filter would refuse, and a result of five characters against a limit
    // of 3: both would show if appending went through the edit road. The point at 100 comes down
    // to 5.
    call(edit, 1551, {stringArg("12")});
    EXPECT_EQ(*edit->text(), "abc12");
    EXPECT_EQ(positions(*edit), Positions(5, 0, 0));
    EXPECT_EQ(edit->undo.entries.size(), 1u);
    EXPECT_EQ(taken("FilterChar"), 0u);
}

TEST_F(EditWindowNatives, SelectingSumsInSixtyFourBitsAndClampsToTheText) {
    UEditWindow* edit = f.make("abcdef");
    // The arguments are a start and a count, so 1 and 2 select from 1 to 3, and the point goes to
    // the selection's end.
    call(edit, 1883, {intArg(1), intArg(2)});
    EXPECT_EQ(positions(*edit), Positions(3, 1, 3));
    // INT_MAX + 1 would wrap to a negative number in 32 bits; here both ends clamp to 6, the
    // text's length.
    call(edit, 1883, {intArg(INT_MAX), intArg(1)});
    EXPECT_EQ(positions(*edit), Positions(6, 6, 6));
    // A negative count selects backwards: the start stays at 4 and the end, with the point, goes
    // to 4 - 3 = 1.
    call(edit, 1883, {intArg(4), intArg(-3)});
    EXPECT_EQ(positions(*edit), Positions(1, 4, 1));
    // The selection comes back lowest end first.
    value<int32_t>("Count") = -7;
    value<int32_t>("Numbers", 1) = -7;
    // Both results are written through the caller's variables, one a plain variable and one an
    // array element. The -7 put there first shows that each was really written, and the stored 4
    // and 1 come back as 1 and 3.
    call(edit, 1884, {var("Count"), test::Bytecode().element().intConst(1).append(var("Numbers"))});
    EXPECT_EQ(value<int32_t>("Count"), 1);
    EXPECT_EQ(value<int32_t>("Numbers", 1), 3);
    // On a window that is no edit window the variables stay as they were.
    call(f.root, 1884, {var("Count"), var("Count")});
    EXPECT_EQ(value<int32_t>("Count"), 1);

    // With true the selection is extended: its start stays at 4 while the point and the end move
    // to 2.
    call(edit, 1881, {intArg(2), boolArg(true)});
    EXPECT_EQ(positions(*edit), Positions(2, 4, 2));
    // The move lands at 6, the end of this one-row text.
    call(edit, 1880, {byteArg(11)});
    EXPECT_EQ(run<int32_t>(edit, 1882, {}), 6);
    EXPECT_EQ(run<int32_t>(f.root, 1882, {}), 0);
}

TEST_F(EditWindowNatives, TheChangedMarkFollowsTheUndoEntries) {
    UEditWindow* edit = f.make("ab");
    EXPECT_FALSE(changed(edit));
    // The list now holds two entries with the second current, while the first is still the
    // unchanged one.
    EXPECT_TRUE(run<uint32_t>(edit, 1900, {stringArg("x")}));
    EXPECT_TRUE(changed(edit));
    // Marks the current entry, the second, as unchanged; undo and redo below then step off it and
    // back onto it.
    call(edit, 1890);
    EXPECT_FALSE(changed(edit));
    call(edit, 1910);
    EXPECT_TRUE(changed(edit)); // back at the entry before the unchanged one
    call(edit, 1911);
    EXPECT_FALSE(changed(edit));
    // Called without an argument it marks the field changed, as true does.
    call(edit, 1891);
    EXPECT_TRUE(changed(edit));
    call(edit, 1891, {boolArg(false)});
    EXPECT_FALSE(changed(edit));
    call(edit, 1891, {boolArg(true)});
    // The mark was set to changed just before, so the reset, which leaves one entry, can be seen
    // not to clear it.
    call(edit, 1912); // a reset keeps the mark
    EXPECT_EQ(edit->undo.entries.size(), 1u);
    EXPECT_TRUE(changed(edit));
    EXPECT_FALSE(run<uint32_t>(f.root, 1892, {}));
}

TEST_F(EditWindowNatives, InsertingAndDeletingByNative) {
    UEditWindow* edit = f.make("abc");
    // The text may be left out and then counts as empty, which succeeds without a new undo entry.
    EXPECT_TRUE(run<uint32_t>(edit, 1900, {}));
    EXPECT_EQ(edit->undo.entries.size(), 1u); // an empty insertion changes nothing
    // The last argument asks for the inserted text to be selected, so the selection runs from 0 to
    // 2 with the point at its end.
    EXPECT_TRUE(run<uint32_t>(edit, 1900, {stringArg("xy"), test::skippedArg(), boolArg(true)}));
    EXPECT_EQ(*edit->text(), "xyabc");
    EXPECT_EQ(positions(*edit), Positions(2, 0, 2));
    // The filter refuses the digit, so no character is left to insert and the answer is false.
    EXPECT_FALSE(run<uint32_t>(edit, 1900, {stringArg("9")}));
    EXPECT_FALSE(run<uint32_t>(f.root, 1900, {stringArg("x")}));

    call(edit, 1901); // the selection
    EXPECT_EQ(*edit->text(), "abc");
    // With no selection the first argument gives the direction: false deletes after the point, so
    // from 1 the "b" goes.
    call(edit, 1881, {intArg(1)});
    call(edit, 1901, {boolArg(false)});
    EXPECT_EQ(*edit->text(), "ac");
    // With the first argument skipped the deletion goes backwards: the "a" before the point is
    // removed and the point falls from 1 to 0.
    call(edit, 1901, {test::skippedArg(), boolArg(false)});
    EXPECT_EQ(*edit->text(), "c");
    EXPECT_EQ(positions(*edit), Positions(0, 0, 0));
    const size_t entries = edit->undo.entries.size();
    f.takeEvents();
    call(edit, 1901); // nothing before the point: no change, no event
    EXPECT_EQ(taken("TextChanged"), 0u);
    EXPECT_EQ(edit->undo.entries.size(), entries);
    // Turns editing off. The deletion below would otherwise remove the "c" after the point, so the
    // kept text shows that the flag is respected.
    call(edit, 1885, {boolArg(false)});
    EXPECT_FALSE(run<uint32_t>(edit, 1886, {}));
    call(edit, 1901, {boolArg(false)});
    EXPECT_EQ(*edit->text(), "c");
}

TEST_F(EditWindowNatives, CutInAFieldNotEditableOnlyCopiesAndPasteStillInserts) {
    UEditWindow* edit = f.make("abcd");
    call(edit, 1885, {boolArg(false)});
    // Selects "bc", from 1 to 3.
    call(edit, 1883, {intArg(1), intArg(2)});
    call(edit, 1916);
    EXPECT_EQ(edit->undo.clipboard, "bc");
    EXPECT_EQ(*edit->text(), "abcd");
    // The point goes to the end, so the paste appends "bc" and no selection is replaced.
    call(edit, 1881, {intArg(4)});
    call(edit, 1917);
    EXPECT_EQ(*edit->text(), "abcdbc");
    // In an editable field the cut removes the selection; copy leaves it.
    call(edit, 1885);
    call(edit, 1883, {intArg(0), intArg(1)});
    // Copy puts "a" on the clipboard, so the "bc" found there at the end must come from the cut
    // that follows.
    call(edit, 1915);
    EXPECT_EQ(*edit->text(), "abcdbc");
    // Selects the pasted "bc", from 4 to 6, which the cut takes out again.
    call(edit, 1883, {intArg(4), intArg(2)});
    call(edit, 1916);
    EXPECT_EQ(*edit->text(), "abcd");
    EXPECT_EQ(edit->undo.clipboard, "bc");
}

TEST_F(EditWindowNatives, SettersStoreOnlyWhatIsGiven) {
    UEditWindow* edit = f.make();
    // Called without an argument it switches its flag on, which 1888 reads back.
    call(edit, 1887);
    call(edit, 1889, {boolArg(true)});
    EXPECT_TRUE(run<uint32_t>(edit, 1888, {}));
    EXPECT_TRUE(scriptBoolAt(*edit, e::bUppercaseOnly));
    call(edit, 1895, {intArg(9)});
    call(edit, 1896, {intArg(3)});
    EXPECT_EQ(scriptValueAt<int32_t>(*edit, e::maxSize), 9);
    EXPECT_EQ(scriptValueAt<int32_t>(*edit, e::maxUndos), 3);

    // The skipped first argument leaves the start at the 0.75 a new field has, while the period
    // takes the given 2.
    call(edit, 1902, {test::skippedArg(), floatArg(2.0f)});
    EXPECT_EQ(scriptValueAt<float>(*edit, e::blinkStart), 0.75f);
    EXPECT_EQ(scriptValueAt<float>(*edit, e::blinkPeriod), 2.0f);
    // With the colour left out the field holds opaque white.
    call(edit, 1905, {test::objectArg(f.gc.square)});
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, e::insertTexture), f.gc.square);
    EXPECT_EQ(scriptValueAt<Color>(*edit, e::insertColor), (Color{255, 255, 255, 255}));
    call(edit, 1907, {test::skippedArg(), test::colourArg(1, 2, 3, 4)});
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, e::selectTexture), nullptr);
    EXPECT_EQ(scriptValueAt<Color>(*edit, e::selectColor), (Color{1, 2, 3, 4}));
    call(edit, 1908);
    EXPECT_EQ(scriptValueAt<Color>(*edit, e::inverseColor), (Color{0, 0, 0, 255}));
    // The skipped width still reads 0 while the type and height around it are stored.
    call(edit, 1906, {byteArg(2), test::skippedArg(), floatArg(5.0f)});
    EXPECT_EQ(scriptValueAt<uint8_t>(*edit, e::insertType), 2);
    EXPECT_EQ(scriptValueAt<float>(*edit, e::insertPrefWidth), 0.0f);
    EXPECT_EQ(scriptValueAt<float>(*edit, e::insertPrefHeight), 5.0f);
    // The cursor is stored twice, as the edit cursor and as the window's default one, so the two
    // must agree after the call. The skipped shadow stays null.
    call(edit, 1909, {test::objectArg(f.gc.solid), test::skippedArg(), test::colourArg(5, 6, 7, 8)});
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, e::editCursor), f.gc.solid);
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, w::defaultCursor), f.gc.solid);
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, w::defaultCursorShadow), nullptr);
    EXPECT_EQ(scriptValueAt<Color>(*edit, e::editCursorColor), (Color{5, 6, 7, 8}));
    // make() had already given the type and enter sounds, so finding them unchanged shows that a
    // skipped argument keeps the old object and does not store null.
    call(edit, 1920, {test::skippedArg(), test::objectArg(f.gc.solid), test::skippedArg(), test::objectArg(f.gc.square)});
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, e::typeSound), f.typeSound);
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, e::deleteSound), f.gc.solid);
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, e::enterSound), f.enterSound);
    EXPECT_EQ(scriptValueAt<UObject*>(*edit, e::moveSound), f.gc.square);
}

} // namespace
} // namespace hv::extension
