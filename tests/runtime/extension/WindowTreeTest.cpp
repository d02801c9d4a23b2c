/*
 * Checks what creating, showing and destroying windows does to the tree, both in the links stored
 * in script slots and in the script events raised on the way. The tests build a small tree under a
 * fixture root with child(), run an operation and compare fixture.events with the expected
 * strings. One log serves all windows of a fixture, so it shows the order of calls between windows
 * as well as within one. Where setup would add events of its own, the log is cleared just before
 * the operation under test.
 */
#include "extension/WindowTree.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Events = std::vector<std::string>;
namespace o = offsets::Window;

class WindowTree : public ::testing::Test {
protected:
    test::WindowFixture fixture;
    // Must stay below fixture: members are initialised in declaration order, and makeRoot() needs
    // a constructed fixture.
    URootWindow* root = fixture.makeRoot();

    static std::string n(const UObject* object) { return test::WindowFixture::nameOf(object); }
    // The slot is an offset from the Window, ModalWindow or RootWindow tables. It is applied to
    // whatever window is passed, so the caller must pick one that the window's class has.
    static UObject* link(const UWindow* window, std::uint64_t slot) {
        return scriptValueAt<UObject*>(*window, slot);
    }
    static void setLink(UWindow* window, std::uint64_t slot, UObject* value) {
        setScriptValueAt(*window, slot, value);
    }
    // Windows default to recordingClass, whose script calls show up in the log, and start hidden
    // unless show is set.
    UWindow* child(UWindow* parent, bool show = false, UClass* cls = nullptr) {
        return UWindow::newChild(parent, cls ? cls : fixture.recordingClass, show);
    }
};

TEST_F(WindowTree, NewChildInitialisesLinksAndTellsOnlyTheParentChildAdded) {
    UWindow* a = child(root);
    UWindow* b = child(a);
    // InitWindow runs before the parent hears of the new window. When b is added under a, the
    // direct parent a gets ChildAdded alone, while Root, one level further up, gets
    // DescendantAdded.
    EXPECT_EQ(fixture.events,
              (Events{n(a) + ".InitWindow()", "Root.ChildAdded(" + n(a) + ")", n(b) + ".InitWindow()",
                      n(a) + ".ChildAdded(" + n(b) + ")", "Root.DescendantAdded(" + n(b) + ")",
                      "Root.ChildRequestedReconfiguration(" + n(a) + ")"}));
    EXPECT_EQ(link(root, o::firstChild), a);
    EXPECT_EQ(link(a, o::parentOwner), root);
    EXPECT_EQ(link(a, o::winParent), root);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(a->isSensitive());
    EXPECT_TRUE(scriptBoolAt(*a, o::bIsInitialized));
    EXPECT_TRUE(scriptBoolAt(*a, o::bNeedsReconfigure));
    // The native defaults of InitWindow, over the class defaults.
    EXPECT_EQ(scriptValueAt<uint32_t>(*a, o::TextColor), 0xFF00FF00u);
    EXPECT_EQ(scriptValueAt<uint32_t>(*a, o::tileColor), 0xFFFFFFFFu);
    EXPECT_EQ(scriptValueAt<float>(*a, o::textVSpacing), 1.0f);
    EXPECT_EQ(scriptValueAt<uint8_t>(*a, o::backgroundStyle), 1);
    EXPECT_EQ(a->baselineOffset, 2.0f);
    EXPECT_EQ(a->underlineHeight, 1.0f);
    EXPECT_EQ(scriptValueAt<uint8_t>(*root, offsets::ModalWindow::focusMode), 0); // no InitWindow yet
}

TEST_F(WindowTree, AShownChildIsShownOnlyWhenItsParentGrantsIt) {
    UWindow* plainParent = child(root, false, fixture.plainClass);
    // Asking for show is not enough: this parent does not grant the request, so the window stays
    // hidden, whereas the root grants the same request for shown below.
    UWindow* ungranted = child(plainParent, true);
    EXPECT_FALSE(ungranted->isVisible());

    setScriptValueAt<UObject*>(*root, offsets::RootWindow::parentPawn,
                               root); // any object stands for the pawn
    fixture.events.clear();
    UWindow* shown = child(root, true);
    // Set only after the window was created and shown, so the log checked next has no sound entry;
    // the hide and show further down bring it in.
    setScriptValueAt<UObject*>(*shown, o::visibleSound, plainParent);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(fixture.events, (Events{n(shown) + ".InitWindow()", "Root.ChildAdded(" + n(shown) + ")",
                                      "Root.ChildRequestedVisibilityChange(" + n(shown) + ", true)",
                                      n(shown) + ".VisibilityChanged(true)",
                                      "Root.ChildRequestedReconfiguration(" + n(shown) + ")"}));
    // The sound hook takes any object and the pawn of the root; SoundVolume 0 plays at 1.
    fixture.events.clear();
    UWindow::setVisibility(shown, false);
    UWindow::setVisibility(shown, true);
    ASSERT_EQ(fixture.events.size(), 5u);
    EXPECT_EQ(fixture.events[3], "sound " + n(plainParent) + " at Root volume 1 pitch 1");
    // A volume other than 0 is passed on unchanged, so 0.25 is logged as 0.25.
    setScriptValueAt(*shown, o::SoundVolume, 0.25f);
    fixture.events.clear();
    shown->playSound(plainParent);
    EXPECT_EQ(fixture.events, (Events{"sound " + n(plainParent) + " at Root volume 0.25 pitch 1"}));
}

TEST_F(WindowTree, DestroyingAParentDestroysChildrenFirstAndClearsEveryReference) {
    // The tree is root > parent > {first > firstChild, second > secondChild}. Only parent and
    // first are shown, so only these two get VisibilityChanged(false) below.
    UWindow* parent = child(root, true);
    UWindow* first = child(parent, true);
    UWindow* firstChild = child(first);
    UWindow* second = child(parent);
    UWindow* secondChild = child(second);
    // References are planted at different depths and in both kinds of storage: script slots of the
    // root and the native field lastClickWindow. Each must be null once its window is gone.
    setLink(root, offsets::RootWindow::FocusWindow, firstChild);
    setLink(root, offsets::RootWindow::grabbedWindow, parent);
    setLink(root, offsets::ModalWindow::preferredFocus, parent);
    root->lastClickWindow = second;
    guiState().root = root;
    fixture.events.clear();

    UWindow::destroyWindow(parent);
    const std::string p = n(parent), f = n(first), fc = n(firstChild), s = n(second), sc = n(secondChild);
    // Destruction is depth first, in child order. Each window gets DestroyWindow, then its parent
    // gets ChildRemoved, then every ancestor from the parent up gets DescendantRemoved. Unlike on
    // adding, the direct parent receives both notifications.
    EXPECT_EQ(fixture.events,
              (Events{// parent is hidden through a request to its own parent first
                      "Root.ChildRequestedVisibilityChange(" + p + ", false)",
                      p + ".VisibilityChanged(false)",
                      f + ".VisibilityChanged(false)",
                      "Root.ChildRequestedReconfiguration(" + p + ")",
                      fc + ".DestroyWindow()",
                      f + ".ChildRemoved(" + fc + ")",
                      f + ".DescendantRemoved(" + fc + ")",
                      p + ".DescendantRemoved(" + fc + ")",
                      "Root.DescendantRemoved(" + fc + ")",
                      f + ".DestroyWindow()",
                      p + ".ChildRemoved(" + f + ")",
                      p + ".DescendantRemoved(" + f + ")",
                      "Root.DescendantRemoved(" + f + ")",
                      sc + ".DestroyWindow()",
                      s + ".ChildRemoved(" + sc + ")",
                      s + ".DescendantRemoved(" + sc + ")",
                      p + ".DescendantRemoved(" + sc + ")",
                      "Root.DescendantRemoved(" + sc + ")",
                      s + ".DestroyWindow()",
                      p + ".ChildRemoved(" + s + ")",
                      p + ".DescendantRemoved(" + s + ")",
                      "Root.DescendantRemoved(" + s + ")",
                      p + ".DestroyWindow()",
                      "Root.ChildRemoved(" + p + ")",
                      "Root.DescendantRemoved(" + p + ")"}));
    // Destroyed windows are marked and unlinked but can still be read here, which is also why
    // their names could be taken after destroyWindow.
    for (UWindow* window : {parent, first, firstChild, second, secondChild}) {
        EXPECT_TRUE(window->pendingKill);
        EXPECT_EQ(link(window, o::parentOwner), nullptr);
    }
    EXPECT_EQ(link(root, o::firstChild), nullptr);
    EXPECT_EQ(link(root, o::lastChild), nullptr);
    for (std::uint64_t slot : {offsets::RootWindow::FocusWindow, offsets::RootWindow::grabbedWindow,
                               offsets::ModalWindow::preferredFocus})
        EXPECT_EQ(link(root, slot), nullptr);
    EXPECT_EQ(root->lastClickWindow, nullptr);
    // Destroying a window below the root leaves the global root pointer alone; it becomes null
    // only when the root itself is destroyed.
    EXPECT_EQ(guiState().root, root);
    UWindow::destroyWindow(root);
    EXPECT_EQ(guiState().root, nullptr);
}

TEST_F(WindowTree, VisibilityNotificationSkipsHiddenSubtreesAndStopsAtADestroyedWindow) {
    UWindow* parent = child(root);
    UWindow* shownChild = child(parent, true); // granted, but its parent is hidden: no event
    UWindow* hiddenChild = child(parent);
    UWindow* underHidden = child(hiddenChild, true);
    // This window is destroyed during its own VisibilityChanged, so the walk must not go on to
    // underDoomed, although that child has its own visibility granted.
    UWindow* doomed = child(parent, true, fixture.selfDestroyingClass);
    UWindow* underDoomed = child(doomed, true);
    fixture.events.clear();

    UWindow::setVisibility(parent, true);
    // Guards the begin() + 3 below. Only the first three events are compared, because the log may
    // go on after them.
    ASSERT_GE(fixture.events.size(), 3u);
    EXPECT_EQ(Events(fixture.events.begin(), fixture.events.begin() + 3),
              (Events{n(parent) + ".VisibilityChanged(true)", n(shownChild) + ".VisibilityChanged(true)",
                      n(doomed) + ".VisibilityChanged(true)"}));
    // hiddenChild was never shown, and underHidden is shown itself but sits below it. The whole
    // log is searched, so a late notification would be caught too.
    for (UWindow* quiet : {hiddenChild, underHidden, underDoomed})
        for (const std::string& event : fixture.events)
            EXPECT_NE(event, n(quiet) + ".VisibilityChanged(true)");
    EXPECT_TRUE(doomed->pendingKill);
    // Hiding below a hidden parent changes nothing shown: no event, but the request still climbs.
    UWindow::setVisibility(parent, false);
    fixture.events.clear();
    // The request passes parent and then Root, and both calls name shownChild, the window where it
    // began.
    UWindow::setVisibility(shownChild, false);
    EXPECT_EQ(fixture.events, (Events{n(parent) + ".ChildRequestedReconfiguration(" + n(shownChild) + ")",
                                      "Root.ChildRequestedReconfiguration(" + n(shownChild) + ")"}));
}

} // namespace
} // namespace hv::extension
