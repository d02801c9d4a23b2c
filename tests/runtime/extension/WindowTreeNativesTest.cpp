/*
 * Calls the natives that create, reorder, destroy and query windows in the tree, with real windows
 * under the fixture's root. Results are checked through the windows' own links and flags, and
 * script callbacks through the events list of the window fixture. Several tests also call a native
 * on an object that is no window, or plant such an object in a link, to pin down the null or false
 * answer.
 */
#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "package/ObjectLookup.h"
#include "runtime/extension/WindowNativesFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace o = offsets::Window;
using test::boolArg;

class WindowTreeNatives : public test::WindowNativesFixture {
protected:
    UObject* call(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args = {}) {
        return run<UObject*>(on, native, args);
    }
    // Bool natives store a 32-bit result, so it is read as uint32_t and compared with zero.
    bool ask(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args = {}) {
        return run<uint32_t>(on, native, args) != 0;
    }
    // Follows the raw sibling links from the first child, so hidden windows are listed as well and
    // the result shows the stored order.
    std::vector<UWindow*> children(UWindow* parent) {
        std::vector<UWindow*> list;
        for (UWindow* child = parent->firstChildWindow(); child; child = child->nextSiblingWindow())
            list.push_back(child);
        return list;
    }
};

TEST_F(WindowTreeNatives, NewChildTakesOnlyAClassAndShowsByDefault) {
    auto* shown = anyWindow(call(root, 1410, {test::objectArg(windows.plainClass)}));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // The optional second argument decides whether the child is shown; left out above, it counts
    // as true.
    auto* hidden = anyWindow(call(root, 1410, {test::objectArg(windows.plainClass), boolArg(false)}));
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    // The argument here is an object but no class, and the next line has a receiver that is no
    // window. Both give null.
    EXPECT_EQ(call(root, 1410, {test::objectArg(thing)}), nullptr);
    EXPECT_EQ(call(thing, 1410, {test::objectArg(windows.plainClass)}), nullptr);
    // New children go to the end of the list, and the two refused calls added none.
    EXPECT_EQ(children(root), (std::vector<UWindow*>{shown, hidden}));
}

TEST_F(WindowTreeNatives, ReorderingAndDestroyingChildren) {
    UWindow* a = placed(root, 0, 0, 1, 1);
    UWindow* b = placed(root, 0, 0, 1, 1);
    UWindow* c = placed(root, 0, 0, 1, 1);
    // 1412 moves a window to the front of its siblings and 1411 to the end: a b c becomes c a b,
    // then c b a.
    runVoid(c, 1412, {});
    runVoid(a, 1411, {});
    EXPECT_EQ(children(root), (std::vector<UWindow*>{c, b, a}));
    runVoid(root, 1411, {}); // no parent: nothing
    // Gives b a child of its own, to show that destroying the root's children takes their
    // descendants along while the root survives.
    UWindow* grandchild = placed(b, 0, 0, 1, 1);
    runVoid(root, 1459, {});
    EXPECT_TRUE(children(root).empty());
    EXPECT_TRUE(a->pendingKill && b->pendingKill && c->pendingKill && grandchild->pendingKill);
    EXPECT_FALSE(root->pendingKill);

    // A first child that is no window leaves every child in place.
    UWindow* kept = placed(root, 0, 0, 1, 1);
    setScriptValueAt<UObject*>(*root, o::firstChild, thing);
    runVoid(root, 1459, {});
    EXPECT_FALSE(kept->pendingKill);
    // Destroying the window directly still works, although the parent's firstChild no longer leads
    // to it.
    runVoid(kept, 1409, {});
    EXPECT_TRUE(kept->pendingKill);
}

TEST_F(WindowTreeNatives, AncestorsFromADeepWindow) {
    UObject* pawn = test::makeScriptObject("Extension.PlayerPawnExt", "Player");
    // 1429 climbs to the root and returns this pawn, so a window without a root above it gets
    // null.
    setScriptValueAt(*root, offsets::RootWindow::parentPawn, pawn);
    // The chain is root, modal, group, deep. Each query from deep has to pass the nearer windows
    // that do not match.
    UWindow* modal = placed(root, 0, 0, 1, 1, true, test::scriptClass("Extension.ModalWindow"));
    UWindow* group = placed(modal, 0, 0, 1, 1, true, test::scriptClass("Extension.TabGroupWindow"));
    UWindow* deep = placed(group, 0, 0, 1, 1);
    EXPECT_EQ(call(deep, 1425), root);
    EXPECT_EQ(call(deep, 1426), modal);
    EXPECT_EQ(call(deep, 1427), group);
    EXPECT_EQ(call(modal, 1427), modal); // a modal window is a tab group too
    // 1428 gives the direct parent, whatever its class; the root has none.
    EXPECT_EQ(call(deep, 1428), group);
    EXPECT_EQ(call(deep, 1429), pawn);
    EXPECT_EQ(call(root, 1428), nullptr);
    // Without a root at the top.
    UWindow* loose = anyWindow(test::makeScriptObject("Extension.Window", "Loose"));
    EXPECT_EQ(call(loose, 1425), nullptr);
    EXPECT_EQ(call(loose, 1429), nullptr);
    EXPECT_EQ(call(thing, 1425), nullptr);
}

TEST_F(WindowTreeNatives, SiblingWalksSkipHiddenWindowsByDefault) {
    // The order is a, b, c with only a shown, so every walk limited to visible windows has to pass
    // over b and c.
    UWindow* a = placed(root, 0, 0, 1, 1);
    UWindow* b = placed(root, 0, 0, 1, 1, false);
    UWindow* c = placed(root, 0, 0, 1, 1, false);
    struct Case {
        UWindow* from;
        uint16_t native;
        bool visibleOnly;
        UWindow* expected;
    };
    // From the root, 1455 takes the last child and 1456 the first; 1457 and 1458 go to the next
    // and previous sibling. From c, the previous visible window is a, because b is hidden, while
    // without the filter it is b. The starting window may itself be hidden, as b is in one case.
    const std::vector<Case> cases = {
        {root, 1455, true, a},  {root, 1455, false, c}, {root, 1456, true, a},    {root, 1456, false, a},
        {a, 1457, true, nullptr}, {a, 1457, false, b},  {c, 1458, true, a},       {c, 1458, false, b},
        {b, 1458, true, a},     {a, 1458, true, nullptr},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(call(test.from, test.native, {boolArg(test.visibleOnly)}), test.expected)
            << test.native << " visibleOnly " << test.visibleOnly;
    }
    EXPECT_EQ(call(a, 1457), nullptr); // visible only when left out
    // A link that is no window ends the walk.
    setScriptValueAt<UObject*>(*b, o::nextSibling, thing);
    EXPECT_EQ(call(a, 1457, {boolArg(true)}), nullptr);
}

TEST_F(WindowTreeNatives, VisibilityAndSensitivityWithAncestors) {
    // The recording class notes the script events it receives and grants the child's requests, so
    // the events show whether the parent was asked.
    UWindow* parent = placed(root, 0, 0, 1, 1, true, windows.recordingClass);
    UWindow* child = placed(parent, 0, 0, 1, 1, true);
    windows.events.clear();
    runVoid(child, 1413, {}); // already shown: the parent is not asked
    EXPECT_TRUE(windows.events.empty());
    runVoid(child, 1414, {});
    EXPECT_FALSE(child->isVisible()); // the recording parent grants it
    ASSERT_FALSE(windows.events.empty());
    EXPECT_NE(windows.events.front().find("ChildRequestedVisibilityChange"), std::string::npos);
    windows.events.clear();
    // The child is hidden already, so a second request to hide it must not reach the parent.
    runVoid(child, 1414, {});
    EXPECT_TRUE(windows.events.empty());
    // 1467 takes the wanted state as an argument, whereas 1413 only shows and 1414 only hides.
    runVoid(child, 1467, {boolArg(true)});
    EXPECT_TRUE(child->isVisible());

    // With the parent hidden, the child's own flag is still set. 1415 therefore answers false by
    // default, when ancestors count, and true when its argument turns them off.
    runVoid(parent, 1467, {boolArg(false)});
    EXPECT_FALSE(ask(child, 1415));
    EXPECT_TRUE(ask(child, 1415, {boolArg(false)}));
    // Sensitivity follows the same pattern: 1418 clears it, 1417 sets it, 1416 takes the state as
    // an argument, and 1419 asks, with ancestors unless told otherwise.
    runVoid(parent, 1418, {});
    EXPECT_FALSE(ask(child, 1419));
    EXPECT_TRUE(ask(child, 1419, {boolArg(false)}));
    runVoid(parent, 1417, {});
    EXPECT_TRUE(ask(child, 1419));
    runVoid(parent, 1416, {boolArg(false)});
    EXPECT_FALSE(parent->isSensitive());
    EXPECT_FALSE(ask(thing, 1415));
}

TEST_F(WindowTreeNatives, SelectabilityChangesMoveTheFocus) {
    UWindow* a = placed(root, 0, 0, 1, 1);
    // The window has to be selectable to take the focus, which the assertion below relies on.
    setScriptValueAt(*a, o::bIsSelectable, uint32_t{1});
    ASSERT_TRUE(root->setFocusWindow(a));
    runVoid(a, 1420, {boolArg(true)}); // unchanged: focus stays
    EXPECT_EQ(root->focusWindow(), a);
    runVoid(a, 1420, {boolArg(false)});
    EXPECT_FALSE(a->isSelectable());
    // Only the loss of the focus is checked, not which window, if any, receives it.
    EXPECT_NE(root->focusWindow(), a);
}

TEST_F(WindowTreeNatives, StyleChangeReachesTheWholeTreeDepthFirstLastChildFirst) {
    test::ClassBuilder style("StyleWindow", windows.plainClass);
    style.function("StyleChanged").code(test::Bytecode().native(test::WindowFixture::noteEventNative).end().bytes()).build();
    UClass* styleClass = style.build();
    // Created outside the root, so the tree under test ends at this window and holds only windows
    // that record StyleChanged.
    auto* top = anyWindow(newObject(styleClass, test::package("Test"), Name("Top"), 0));
    UWindow* first = placed(top, 0, 0, 1, 1, true, styleClass);
    UWindow* second = placed(top, 0, 0, 1, 1, false, styleClass);
    UWindow* inner1 = placed(first, 0, 0, 1, 1, true, styleClass);
    UWindow* inner2 = placed(first, 0, 0, 1, 1, true, styleClass);
    windows.events.clear();
    // Called on the deepest window, yet the first event comes from Top: the native climbs to the
    // top of the tree before it notifies downwards.
    runVoid(inner1, 1493, {});
    // The children's names are not set by the test, so the expected strings are built from the
    // names the windows actually have.
    auto named = [](UWindow* w) { return test::WindowFixture::nameOf(w) + ".StyleChanged()"; };
    // Each parent comes before its children, and later children before earlier ones. So second
    // precedes first although it is hidden, and inner2 precedes inner1.
    EXPECT_EQ(windows.events,
              (std::vector<std::string>{"Top.StyleChanged()", named(second), named(first), named(inner2), named(inner1)}));
}

} // namespace
} // namespace hv::extension
