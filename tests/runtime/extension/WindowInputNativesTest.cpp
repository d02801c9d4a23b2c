/*
 * Exercises the natives for accelerator keys, focus, mouse grab and position, cursors, graphics
 * context, projection, sounds, and modal and root settings. A test builds a small tree under the
 * root, runs a native by its number and reads the result from its return value, an out variable or
 * the script slots of the window, its modal or the root. Focus, grab and mouse state belong to the
 * root, so a call on one window is often checked through another. Key states and the projection
 * hook live in the global GUI state, which the fixture resets when a test ends.
 */
#include "core/ScriptValues.h"
#include "core/Vector.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/gc/UGC.h"
#include "runtime/extension/WindowNativesFixture.h"
#include "support/Bytecode.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace o = offsets::Window;
namespace r = offsets::RootWindow;
using test::boolArg;
using test::byteArg;
using test::floatArg;

class WindowInputNatives : public test::WindowNativesFixture {
protected:
    // The hook has to go because the projection test installs a lambda that refers to its own
    // local variables, which no longer exist once the test body has returned. The key table is
    // emptied so that a key held down in one test is not seen by the next.
    ~WindowInputNatives() override {
        guiState().projectHook = nullptr;
        guiState().keyDown = {};
    }
    UObject* call(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args = {}) {
        return run<UObject*>(on, native, args);
    }
    // The focus tests need this flag set, since a window that is not selectable cannot hold the
    // focus itself.
    UWindow* selectable(UWindow* parent, float x, float y) {
        UWindow* window = placed(parent, x, y, 10, 10);
        setScriptValueAt(*window, o::bIsSelectable, uint32_t{1});
        return window;
    }
};

TEST_F(WindowInputNatives, AcceleratorKeyFromTheFirstCompleteMarker) {
    UWindow* modal = placed(root, 0, 0, 100, 100, true, test::scriptClass("Extension.ModalWindow"));
    UWindow* button = placed(modal, 0, 0, 10, 10);
    // The marker is the pair |& with a character after it. A lone | is passed over, so "a|b|&c"
    // gives C, and a marker at the end of the text gives 0. Letters are stored in upper case. Text
    // is taken byte by byte and unsigned: the two-byte character yields its first byte as 0xC3,
    // not a negative number.
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"E|&xit", 'X'}, {"a|b|&c", 'C'}, {"abc|&", 0},   {"||&q", 'Q'},
        {"", 0},         {"|&1", '1'},    {"\xC3\xA9|&\xC3\xA9", 0xC3}, {"x|", 0}};
    for (const auto& [text, key] : cases) {
        // The flag is cleared before each call because the call must set it again, even when the
        // text holds no key and 0 is stored: the modal's table of keys may have lost an entry.
        setScriptValueAt(*modal, offsets::ModalWindow::bDirtyAccelerators, uint32_t{0});
        runVoid(button, 1439, {test::stringArg(text)});
        EXPECT_EQ(scriptValueAt<int32_t>(*button, o::acceleratorKey), key) << text;
        EXPECT_TRUE(scriptBoolAt(*modal, offsets::ModalWindow::bDirtyAccelerators));
    }
}

TEST_F(WindowInputNatives, FocusNativesGoThroughTheRoot) {
    UWindow* a = selectable(root, 0, 0);
    UWindow* b = selectable(root, 20, 0);
    // The call is made on a but gives the focus to b: any window of the tree can serve as the way
    // to the root.
    EXPECT_TRUE(run<uint32_t>(a, 1440, {test::objectArg(b)}));
    EXPECT_EQ(call(a, 1441), b);
    EXPECT_TRUE(run<uint32_t>(b, 1448, {}));
    EXPECT_FALSE(run<uint32_t>(a, 1448, {}));
    EXPECT_EQ(call(a, 1443), a); // next in row order wraps to a
    // One step back from a, the first in the row, wraps round to b.
    EXPECT_EQ(call(a, 1442), b);
    // A destroyed window counts as None: the focus goes away.
    UWindow* gone = selectable(root, 40, 0);
    UWindow::destroyWindow(gone);
    // The call reports success because clearing the focus is a valid request, so a true result
    // does not mean that some window now has the focus.
    EXPECT_TRUE(run<uint32_t>(a, 1440, {test::objectArg(gone)}));
    EXPECT_EQ(call(a, 1441), nullptr);
    EXPECT_FALSE(run<uint32_t>(thing, 1440, {test::objectArg(a)}));
    // A window without a root above it has nowhere to keep a focus. Even the request for None
    // fails here, while the same request inside the tree would succeed.
    UWindow* loose = anyWindow(test::makeScriptObject("Extension.Window", "Loose"));
    EXPECT_FALSE(run<uint32_t>(loose, 1440, {test::objectArg(nullptr)}));
    EXPECT_EQ(call(loose, 1443), nullptr);
}

TEST_F(WindowInputNatives, GrabIsReleasedOnlyByItsHolder) {
    UWindow* a = placed(root, 0, 0, 10, 10);
    UWindow* b = placed(root, 0, 0, 10, 10);
    runVoid(a, 1450, {});
    // The release by b must change nothing, as the root still records a as the holder.
    runVoid(b, 1451, {});
    EXPECT_EQ(scriptValueAt<UObject*>(*root, r::grabbedWindow), a);
    runVoid(a, 1451, {});
    EXPECT_EQ(scriptValueAt<UObject*>(*root, r::grabbedWindow), nullptr);
}

TEST_F(WindowInputNatives, MousePositionInAWindowsCoordinatesBothWays) {
    root->layoutX = 100;
    UWindow* window = placed(root, 10, 20, 50, 50);
    // The stored mouse position is in the root's coordinates, so the root's offset of 100 on the
    // screen plays no part in reading it: the window sees 50 - 10 = 40 and 60 - 20 = 40.
    setScriptValueAt(*root, r::MouseX, 50.0f);
    setScriptValueAt(*root, r::MouseY, 60.0f);
    struct Case {
        UObject* on;
        float x, y;
    };
    UObject* loose = test::makeScriptObject("Extension.Window", "Loose");
    for (const Case& test : std::vector<Case>{{root, 50, 60}, {window, 40, 40}, {thing, 0, 0}, {loose, 0, 0}}) {
        // Set to -1 first, so the zeros expected for an object that is no window and for a window
        // outside the tree are known to have been written.
        value<float>("Ratio") = -1;
        runVoid(test.on, 1452, {var("Ratio"), floatArg(0)});
        EXPECT_EQ(value<float>("Ratio"), test.x);
        value<float>("Ratio") = -1;
        runVoid(test.on, 1452, {floatArg(0), var("Ratio")});
        EXPECT_EQ(value<float>("Ratio"), test.y);
    }
    // Moved to (1, 2) of the window: (11, 22) of the root, which is (111, 22) on the screen.
    runVoid(window, 1453, {floatArg(1), floatArg(2)});
    EXPECT_EQ(scriptValueAt<float>(*root, r::MouseX), 11.0f);
    EXPECT_EQ(scriptValueAt<float>(*root, r::MouseY), 22.0f);
    // Clamped to the screen: -200 of the window is left of it.
    runVoid(window, 1453, {floatArg(-200), floatArg(2)});
    EXPECT_EQ(scriptValueAt<float>(*root, r::MouseX), -100.0f);
}

TEST_F(WindowInputNatives, CursorKeepsShadowAndColourUnlessGiven) {
    UWindow* window = placed(root, 0, 0, 10, 10);
    UObject* cursor = test::makeScriptObject("Engine.Actor", "CursorStandIn");
    UObject* shadow = test::makeScriptObject("Engine.Actor", "ShadowStandIn");
    // The colour is passed as one integer and laid out from the low byte up, so 0x06070809 becomes
    // the components 9, 8, 7, 6.
    runVoid(window, 1454, {test::objectArg(cursor), test::objectArg(shadow), floatArg(3), floatArg(4),
                           test::intArg(0x06070809)});
    const Color colour{9, 8, 7, 6};
    EXPECT_EQ(scriptValueAt<Color>(*window, o::defaultCursorColor), colour);
    // Omitted arguments are treated in two ways: shadow and colour keep what the previous call
    // stored, whereas both hot spot coordinates fall back to -1.
    runVoid(window, 1454, {test::objectArg(cursor)});
    EXPECT_EQ(scriptValueAt<UObject*>(*window, o::defaultCursor), cursor);
    EXPECT_EQ(scriptValueAt<UObject*>(*window, o::defaultCursorShadow), shadow);
    EXPECT_EQ(scriptValueAt<float>(*window, o::defaultHotX), -1.0f);
    EXPECT_EQ(scriptValueAt<float>(*window, o::defaultHotY), -1.0f);
    EXPECT_EQ(scriptValueAt<Color>(*window, o::defaultCursorColor), colour);
    // A skipped shadow is not the same as None: the old one stays, although the cursor itself is
    // passed as None.
    runVoid(window, 1454, {test::objectArg(nullptr), test::skippedArg(), floatArg(5)});
    EXPECT_EQ(scriptValueAt<float>(*window, o::defaultHotX), 5.0f);
    EXPECT_EQ(scriptValueAt<UObject*>(*window, o::defaultCursorShadow), shadow);
}

TEST_F(WindowInputNatives, KeyDownTableNeedsNoObject) {
    guiState().keyDown[65] = 1;
    // The byte is the index into the table, and any entry that is not zero counts as down.
    EXPECT_TRUE(run<uint32_t>(nullptr, 1470, {byteArg(65)}));
    EXPECT_FALSE(run<uint32_t>(nullptr, 1470, {byteArg(66)}));
}

TEST_F(WindowInputNatives, OneSharedGraphicsContextResetForEachCaller) {
    UWindow* a = placed(root, 10, 20, 50, 50);
    UWindow* b = placed(a, 5, 5, 10, 10);
    // The origin is moved to the calling window at each request: 10 for a, then 10 + 5 = 15 for b.
    // Since both get the same object, a context fetched for one window no longer fits it after
    // another window has asked.
    auto* first = dynamic_cast<UGC*>(call(a, 1485));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, Name("WindowGC"));
    EXPECT_EQ(first->originX, 10.0f);
    EXPECT_EQ(call(b, 1485), first);
    EXPECT_EQ(first->originX, 15.0f);
    EXPECT_EQ(first->originY, 25.0f);
    EXPECT_NE(static_cast<UObject*>(first), static_cast<UObject*>(guiState().rootGC));
    // An object that is no window gets the shared context as well, not None.
    EXPECT_EQ(call(thing, 1485), first);
}

TEST_F(WindowInputNatives, ProjectionIntoTheWindowOrTheScreenCentre) {
    root->layoutX = 100;
    UWindow* window = placed(root, 10, 20, 50, 50);
    value<float>("Ratio") = 77;
    EXPECT_FALSE(run<uint32_t>(window, 1489, {test::vectorArg({0, 0, 0}), var("Ratio"), floatArg(0)}));
    EXPECT_EQ(value<float>("Ratio"), 77.0f); // no hook: untouched

    float hookX = 0, hookY = 0;
    bool inView = true;
    // The hook delivers screen coordinates and says whether the point is in view. It captures by
    // reference, so the loop below can change its answer for a case without installing it again.
    guiState().projectHook = [&](const Vector&, float& x, float& y) {
        x = hookX;
        y = hookY;
        return inView;
    };
    struct Case {
        bool inView;
        float sx, sy;
        bool result;
        float x, y;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The root's offset is taken off before truncating and the window's position after it, so the
    // fraction is dropped in root coordinates. Out of view, the hook's coordinates are ignored and
    // the screen centre is converted instead: 400 - 100 - 10 = 290 and 300 - 20 = 280. NaN
    // truncates to 0, and 1e20 stops at the largest 32-bit integer.
    const std::vector<Case> cases = {
        {true, 215.7f, 60.9f, true, 105, 40},  // trunc(215.7 - 100) = 115, minus the window's 10
        {true, 99.5f, 0, true, -10, -20},      // trunc(-0.5) = 0: toward zero
        {false, 215.7f, 60.9f, false, 290, 280}, // the centre (400, 300) of the 800 by 600 screen
        {true, nan, 1e20f, true, -10, 2147483648.0f - 20},
    };
    for (const Case& test : cases) {
        inView = test.inView;
        hookX = test.sx;
        hookY = test.sy;
        EXPECT_EQ(run<uint32_t>(window, 1489, {test::vectorArg({1, 2, 3}), var("Ratio"), floatArg(0)}) != 0,
                  test.result);
        EXPECT_EQ(value<float>("Ratio"), test.x) << test.sx;
        run<uint32_t>(window, 1489, {test::vectorArg({1, 2, 3}), floatArg(0), var("Ratio")});
        EXPECT_EQ(value<float>("Ratio"), test.y) << test.sy;
    }
    EXPECT_FALSE(run<uint32_t>(thing, 1489, {test::vectorArg({0, 0, 0}), var("Ratio"), floatArg(0)}));
}

TEST_F(WindowInputNatives, SoundsPlayForTheWindowOrForNoOne) {
    UObject* pawn = test::makeScriptObject("Extension.PlayerPawnExt", "Player");
    setScriptValueAt(*root, r::parentPawn, pawn);
    UObject* sound = test::makeScriptObject("Engine.Actor", "Beep");
    UWindow* window = placed(root, 0, 0, 10, 10);
    windows.events.clear();
    runVoid(window, 1473, {test::objectArg(sound), floatArg(0.5f)});
    // A sound played from an object that is no window has no pawn to play at and is logged with
    // None. The skipped volume becomes 1, as the omitted pitch did in the call before.
    runVoid(thing, 1473, {test::objectArg(sound), test::skippedArg(), floatArg(2), test::intArg(1), test::intArg(2)});
    EXPECT_EQ(windows.events, (std::vector<std::string>{"sound Beep at Player volume 0.5 pitch 1",
                                                        "sound Beep at None volume 1 pitch 2"}));
    // Both natives take a pair of sounds, gained first and lost second: 1495 for the focus, 1496
    // for visibility. Leaving out either one leaves its slot empty here.
    runVoid(window, 1495, {test::objectArg(sound)});
    runVoid(window, 1496, {test::skippedArg(), test::objectArg(sound)});
    EXPECT_EQ(scriptValueAt<UObject*>(*window, o::focusSound), sound);
    EXPECT_EQ(scriptValueAt<UObject*>(*window, o::unfocusSound), nullptr);
    EXPECT_EQ(scriptValueAt<UObject*>(*window, o::visibleSound), nullptr);
    EXPECT_EQ(scriptValueAt<UObject*>(*window, o::invisibleSound), sound);
    runVoid(window, 1474, {floatArg(0.25f)});
    EXPECT_EQ(scriptValueAt<float>(*window, o::SoundVolume), 0.25f);
    runVoid(window, 1487, {test::objectArg(pawn)});
    EXPECT_EQ(call(window, 1488), pawn);
    EXPECT_EQ(call(thing, 1488), nullptr);
}

TEST_F(WindowInputNatives, ModalAndRootSettingsOnlyOnTheirClasses) {
    UWindow* plain = placed(root, 0, 0, 10, 10);
    UWindow* modal = placed(root, 0, 0, 10, 10, true, test::scriptClass("Extension.ModalWindow"));
    UObject* texture = test::makeScriptObject("Engine.Actor", "TextureStandIn");
    runVoid(plain, 1500, {byteArg(3)});
    EXPECT_EQ(scriptValueAt<uint8_t>(*plain, offsets::ModalWindow::focusMode), 0);
    runVoid(modal, 1500, {byteArg(3)});
    EXPECT_EQ(scriptValueAt<uint8_t>(*modal, offsets::ModalWindow::focusMode), 3);
    EXPECT_TRUE(run<uint32_t>(modal, 1501, {}));
    EXPECT_FALSE(run<uint32_t>(plain, 1501, {}));
    // The setting belongs to the root alone, so the call on a modal must store nothing.
    runVoid(modal, 1510, {test::objectArg(texture)});
    EXPECT_EQ(scriptValueAt<UObject*>(*modal, r::defaultEditCursor), nullptr);
    runVoid(root, 1510, {test::objectArg(texture)});
    // Calling without an argument keeps the cursor that was set; it does not clear it.
    runVoid(root, 1510, {});
    EXPECT_EQ(scriptValueAt<UObject*>(*root, r::defaultEditCursor), texture);

    // The texture is given in the second and fifth places, which reach the horizontal and the top
    // right cursor, while a skipped place leaves its slot as it was.
    runVoid(root, 1511, {test::skippedArg(), test::objectArg(texture), test::skippedArg(), test::skippedArg(), test::objectArg(texture)});
    EXPECT_EQ(scriptValueAt<UObject*>(*root, r::DefaultMoveCursor), nullptr);
    EXPECT_EQ(scriptValueAt<UObject*>(*root, r::defaultHorizontalMoveCursor), texture);
    EXPECT_EQ(scriptValueAt<UObject*>(*root, r::defaultTopRightMoveCursor), texture);

    runVoid(root, 1512, {boolArg(false)});
    EXPECT_FALSE(run<uint32_t>(root, 1513, {}));
    // An omitted flag means true, so the bare call turns the setting back on.
    runVoid(root, 1512, {});
    EXPECT_TRUE(run<uint32_t>(root, 1513, {}));
    EXPECT_FALSE(run<uint32_t>(modal, 1513, {}));
    runVoid(root, 1514, {floatArg(1), floatArg(2), floatArg(3), floatArg(4)});
    // The height stored by the call before survives this one.
    runVoid(root, 1515, {});
    EXPECT_EQ(scriptValueAt<float>(*root, r::renderHeight), 4.0f);
    runVoid(root, 1519, {boolArg(false)});
    EXPECT_FALSE(run<uint32_t>(root, 1520, {}));
    // Without arguments both locks are set. Giving false as the first argument then frees the
    // movement alone, and the button lock remains on.
    runVoid(root, 1521, {});
    EXPECT_TRUE(scriptBoolAt(*root, r::bMouseMoveLocked) && scriptBoolAt(*root, r::bMouseButtonLocked));
    runVoid(root, 1521, {boolArg(false)});
    EXPECT_FALSE(scriptBoolAt(*root, r::bMouseMoveLocked));
    EXPECT_TRUE(scriptBoolAt(*root, r::bMouseButtonLocked));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Conversion goes toward zero, so -2.5 gives -2, with NaN stored as 0 and values out of range
    // held at the limits of int32_t. The lowest value is written as a subtraction because
    // 2147483648 does not fit in an int before the minus sign is applied.
    const std::vector<std::pair<float, int32_t>> truncations = {
        {99.9f, 99}, {-2.5f, -2}, {nan, 0}, {1e20f, 2147483647}, {-1e20f, -2147483647 - 1}};
    for (const auto& [given, stored] : truncations) {
        runVoid(root, 1523, {floatArg(given), floatArg(given)});
        EXPECT_EQ(scriptValueAt<int32_t>(*root, r::snapshotWidth), stored) << given;
    }
}

TEST_F(WindowInputNatives, NativesThatNeedNoObject) {
    EXPECT_EQ(run<std::string>(nullptr, 1469, {test::stringArg("same")}), "same");
    EXPECT_EQ(run<std::string>(nullptr, 1482, {}), "\n");
    EXPECT_EQ(run<int32_t>(thing, 1492, {}), 0);
    EXPECT_EQ(run<UObject*>(thing, 1524, {test::intArg(3)}), nullptr);
    // There is no result to compare; the point is that the call returns with no object given.
    runVoid(nullptr, 1486, {test::intArg(3)});
}

} // namespace
} // namespace hv::extension
