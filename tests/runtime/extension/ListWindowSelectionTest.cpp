// List windows: selection by clicks, keys, typed text and natives, the focus and anchor lines, paging, and
// the selection and activation events. Rows are 12 high on the fixture font.
#include "core/ScriptValues.h"
#include "extension/widgets/UClipWindow.h"
#include "extension/widgets/UListWindow.h"
#include "runtime/extension/ListWindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace l = offsets::ListWindow;
namespace w = offsets::Window;
using test::boolArg;
using test::byteArg;
using test::intArg;
using test::stringArg;
using Lines = std::vector<int32_t>;

// Windows virtual key codes. The general codes (16, 17) and the right-hand ones (161, 163) are
// separate entries in the key state. A shift-click is tried below with each shift code, so
// selection must not depend on which of the two is held.
constexpr uint8_t shift = 16, rightShift = 161, control = 17, rightControl = 163;

class ListSelection : public test::ListWindowTest {
protected:
    ListSelection() {
        for (int i = 0; i < 6; ++i)
            add("row" + std::to_string(i));
        // Adding rows may leave events behind; dropping them lets a test compare its own events as
        // a whole.
        takeEvents();
    }
    bool click(int32_t line, uint8_t button = 1, int32_t clicks = 1) {
        return list->mouseButtonPressed(5.0f, static_cast<float>(line) * 12.0f + 11.5f, button, clicks);
    }
    void multiSelect(bool on) { setScriptValueAt(*list, l::bMultiSelect, uint32_t{on}); }
    // The text the fixture records for a selection event: how many rows are selected, then the id
    // of the focus row, or 0 when there is none. The focus row need not be one of the selected
    // rows.
    std::string selection(int32_t count, int32_t focusId) const {
        return "list.ListSelectionChanged(list, " + std::to_string(count) + ", " + std::to_string(focusId) + ")";
    }
    const std::string move = "sound Click at None volume 1 pitch 1";
    const std::string press = "sound Press at None volume 1 pitch 1";
};

TEST_F(ListSelection, ShiftClicksSelectFromTheAnchorAndControlClicksFlip) {
    multiSelect(true);
    EXPECT_TRUE(click(2));
    EXPECT_EQ(selectedLines(), Lines{2});
    EXPECT_EQ(takeEvents(), Events{selection(1, 3)});
    holdKey(rightShift, true);
    click(5);
    EXPECT_EQ(selectedLines(), (Lines{2, 3, 4, 5}));
    EXPECT_EQ(list->anchorLine(), 2);
    EXPECT_EQ(list->focusLine(), 5);
    click(0);
    EXPECT_EQ(selectedLines(), (Lines{0, 1, 2}));
    EXPECT_EQ(takeEvents(), (Events{selection(4, 6), selection(3, 1)}));
    holdKey(rightShift, false);
    holdKey(control, true);
    click(1); // a selected row: deselected, yet the focus and the anchor
    EXPECT_EQ(selectedLines(), (Lines{0, 2}));
    EXPECT_EQ(list->focusLine(), 1);
    EXPECT_EQ(list->anchorLine(), 1);
    EXPECT_EQ(takeEvents(), Events{selection(2, 2)});
    // Without multiple selection both act as plain clicks.
    multiSelect(false);
    click(4);
    EXPECT_EQ(selectedLines(), Lines{4});
    holdKey(control, false);
    holdKey(shift, true);
    click(5);
    EXPECT_EQ(selectedLines(), Lines{5});
    EXPECT_EQ(list->anchorLine(), 5);
    // The anchor past the end is held to the last row.
    multiSelect(true);
    list->anchorLine() = 40;
    click(3);
    EXPECT_EQ(selectedLines(), (Lines{3, 4, 5}));
}

TEST_F(ListSelection, DoubleClicksActivateWithTheLeftButtonOnlyAndClicksOffTheRowsChangeNothing) {
    // Button 2 selects like button 1, but its double click gives neither the press sound nor the
    // activation event.
    click(1, 2, 2);
    EXPECT_EQ(takeEvents(), Events{selection(1, 2)});
    click(3, 1, 2);
    EXPECT_EQ(takeEvents(), (Events{selection(1, 4), press, "list.ListRowActivated(list, 4)"}));
    EXPECT_TRUE(click(6));
    EXPECT_TRUE(list->mouseButtonPressed(5.0f, -0.5f, 1, 1));
    EXPECT_EQ(selectedLines(), Lines{3});
    EXPECT_EQ(takeEvents(), Events{});
    EXPECT_FALSE(click(0, 4));
    EXPECT_EQ(selectedLines(), Lines{3});
}

TEST_F(ListSelection, NavigationKeysMoveSelectAndReport) {
    EXPECT_TRUE(list->virtualKeyPressed(40, false)); // Down from no focus
    EXPECT_EQ(list->focusLine(), 0);
    EXPECT_EQ(takeEvents(), (Events{move, selection(1, 1)}));
    EXPECT_TRUE(list->virtualKeyPressed(38, false)); // Up at the top: still a sound and a report
    EXPECT_EQ(list->focusLine(), 0);
    EXPECT_EQ(takeEvents(), (Events{move, selection(1, 1)}));
    multiSelect(true);
    list->anchorLine() = 0;
    holdKey(shift, true);
    list->virtualKeyPressed(40, false);
    EXPECT_EQ(selectedLines(), (Lines{0, 1}));
    EXPECT_EQ(list->anchorLine(), 0);
    holdKey(shift, false);
    // End without shift selects its row alone, even with multiple selection on; shift is what
    // extends the range from the anchor.
    list->virtualKeyPressed(35, false);
    EXPECT_EQ(selectedLines(), Lines{5});
    list->virtualKeyPressed(36, false);
    EXPECT_EQ(list->focusLine(), 0);
    takeEvents();
    EXPECT_TRUE(list->virtualKeyPressed(13, false));
    EXPECT_EQ(takeEvents(), (Events{press, "list.ListRowActivated(list, 1)"}));
    EXPECT_FALSE(list->virtualKeyPressed(65, false));
    // Enter without a focus row is left to the parents.
    call(1733);
    // Native 1733 has emptied the list, so no focus row is left to activate and the key comes back
    // unhandled.
    EXPECT_FALSE(list->virtualKeyPressed(13, false));
    // 1750 reports even on an empty list.
    takeEvents();
    call(1750, {byteArg(1)});
    EXPECT_EQ(takeEvents(), Events{selection(0, 0)});
}

TEST_F(ListSelection, PagesAreTheVisibleRowsLessOneAndAHugeHeightSaturates) {
    UClass* clipClass = test::scriptClass("Extension.ClipWindow");
    struct Case {
        float visible;
        bool inClip;
        int32_t page;
        int32_t focusAfterPageDown; // of 30 rows from line 0
    };
    const std::vector<Case> cases = {{120.0f, true, 10, 9}, {18.0f, true, 1, 1}, {1e30f, false, INT_MAX, 29}};
    for (const Case& c : cases) {
        UWindow* parent = buttons.root;
        if (c.inClip) {
            parent = UWindow::newChild(buttons.root, clipClass, false);
            // Inside a clip window the visible part is the height of the clip, not the 360 (30
            // rows of 12) of the list itself.
            setScriptValueAt(*parent, w::Height, c.visible);
        }
        list = makeList(listClass, parent, 100, c.inClip ? 360.0f : c.visible);
        for (int i = 0; i < 30; ++i)
            add("r");
        list->focusLine() = 0;
        EXPECT_EQ(get<int32_t>(1802), c.page) << c.visible;
        list->virtualKeyPressed(34, false);
        EXPECT_EQ(list->focusLine(), c.focusAfterPageDown) << c.visible;
        list->virtualKeyPressed(33, false);
        EXPECT_EQ(list->focusLine(), 0) << c.visible;
    }
    // The native is called here on a window that is no list and answers 0.
    EXPECT_EQ(run<int32_t>(buttons.root, 1802, {}), 0);
}

TEST_F(ListSelection, TypedTextFindsTheFirstRowStartingWithItWithinASecond) {
    call(1733);
    for (const char* text : {"apple", "bell", "BRass", "brick"})
        add(text);
    // Without an argument 1785 turns typed search on; with false, at the end of the test, it turns
    // it off and "b" is refused although "bell" is there.
    call(1785);
    takeEvents();
    EXPECT_TRUE(list->keyPressed("b"));
    EXPECT_EQ(list->focusLine(), 1);
    list->tick(0.5f);
    EXPECT_TRUE(list->keyPressed("r"));
    EXPECT_EQ(list->focusLine(), 2);
    EXPECT_EQ(selectedLines(), Lines{2});
    // Row ids go on counting after the list is emptied: "apple" gets 7, "bell" 8 and "BRass" 9.
    // Half a second keeps the first letter, so "b" and "r" search as "br", which finds "BRass"
    // regardless of case and ahead of "brick".
    EXPECT_EQ(takeEvents(), (Events{selection(1, 8), selection(1, 9)}));
    list->tick(1.0f);
    EXPECT_EQ(*listStringAt(*list, l::hotKeyString), "");
    EXPECT_FALSE(list->keyPressed("r")); // no match: the string is kept
    EXPECT_EQ(*listStringAt(*list, l::hotKeyString), "r");
    // The control character 0x1f is not added to the string, while 0x7f and 0xe9 are.
    EXPECT_FALSE(list->keyPressed("\x1f"));
    EXPECT_EQ(*listStringAt(*list, l::hotKeyString), "r");
    list->keyPressed("\x7f");
    list->keyPressed("\xe9");
    EXPECT_EQ(*listStringAt(*list, l::hotKeyString), "r\x7f\xe9");
    // A column past the fields matches nothing; a negative one searches column 0.
    list->tick(2.0f);
    call(1786, {intArg(-4)});
    EXPECT_TRUE(list->keyPressed("A"));
    EXPECT_EQ(list->focusLine(), 0);
    call(1785, {boolArg(false)});
    list->tick(2.0f);
    EXPECT_FALSE(list->keyPressed("b"));
}

TEST_F(ListSelection, AHandlerChangingTheSelectionGetsNoNestedReport) {
    list = makeList(reselectingClass(3), buttons.root, 100, 100);
    for (int i = 0; i < 4; ++i)
        add("x");
    takeEvents();
    click(0);
    // One report, of the click; the handler's own selection of row 3 stands without one.
    EXPECT_EQ(takeEvents(), Events{selection(1, 1)});
    EXPECT_EQ(selectedLines(), Lines{2});
    call(1751, {intArg(2)});
    EXPECT_EQ(takeEvents(), Events{selection(1, 2)});
    EXPECT_EQ(selectedLines(), Lines{2});
}

TEST_F(ListSelection, ShowingAListSelectsItsFirstRowOnce) {
    UWindow::setVisibility(list, true);
    EXPECT_EQ(selectedLines(), Lines{0});
    EXPECT_EQ(list->focusLine(), 0);
    EXPECT_EQ(list->anchorLine(), 0);
    Events events = takeEvents();
    // Counted rather than compared as a whole, since showing the list may record other events too.
    EXPECT_EQ(std::count(events.begin(), events.end(), selection(1, 1)), 1);
}

TEST_F(ListSelection, SelectionNativesCountButDoNotReport) {
    list->anchorLine() = 1;
    call(1744, {intArg(4)});
    EXPECT_EQ(selectedLines(), (Lines{1, 2, 3}));
    EXPECT_EQ(list->focusLine(), 3);
    EXPECT_EQ(list->anchorLine(), 1);
    call(1744, {intArg(2), boolArg(false), boolArg(true)}); // the anchor's own line, flipped
    EXPECT_EQ(selectedLines(), (Lines{2, 3}));
    EXPECT_EQ(list->focusLine(), 1);
    call(1742, {intArg(6)});
    call(1745, {intArg(1)});
    EXPECT_EQ(get<int32_t>(1741), 4);
    EXPECT_EQ(get<int32_t>(1747), 1); // the focus row is not selected: the first selected one
    list->focusLine() = 3;
    EXPECT_EQ(get<int32_t>(1747), 4);
    EXPECT_EQ(get<uint32_t>(1746, {intArg(6)}), 1u);
    call(1743, {boolArg(false)});
    EXPECT_EQ(get<int32_t>(1747), 0);
    call(1755, {intArg(5), boolArg(false), boolArg(false)});
    EXPECT_EQ(list->focusLine(), 4);
    EXPECT_EQ(list->anchorLine(), 1);
    EXPECT_EQ(get<int32_t>(1756), 5);
    EXPECT_EQ(takeEvents(), Events{});
    call(1751, {intArg(2), boolArg(true), boolArg(false)});
    EXPECT_EQ(takeEvents(), Events{selection(1, 2)});
    // Selecting the same row again through 1751 is silent, unlike the Up key at the top, which
    // reports although nothing moved.
    call(1751, {intArg(2), boolArg(true), boolArg(false)}); // nothing changed
    EXPECT_EQ(takeEvents(), Events{});
}

TEST_F(ListSelection, SoundNativesSetOnlyWhatIsGivenAndPlayWithoutAList) {
    // A skipped argument leaves its sound as it was, so the activate sound is still the press
    // sound while the move sound changes.
    call(1811, {test::skippedArg(), test::objectArg(buttons.onSound)});
    EXPECT_EQ(scriptValueAt<UObject*>(*list, l::ActivateSound), buttons.pressSound);
    EXPECT_EQ(scriptValueAt<UObject*>(*list, l::moveSound), buttons.onSound);
    runVoid(buttons.root, 1812, {test::objectArg(buttons.offSound), test::floatArg(0.5f)});
    EXPECT_EQ(takeEvents(), Events{"sound Off at None volume 0.5 pitch 1"});
}

} // namespace
} // namespace hv::extension
