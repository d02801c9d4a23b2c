/*
 * Checks how modal windows are counted while shown, which window Alt with a letter reaches, and
 * how far the searches for tab members and tab groups descend. The count and the key states live
 * in one global GUI state, which the fixture clears before and after each test. The counting test
 * shows and hides windows through the real calls, since those update the count. The others set the
 * visible flag directly and so examine the tree searches alone, on flags and parentage.
 */
#include "extension/ModalWindows.h"
#include "core/TokenCodes.h"
#include "core/UProperty.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "extension/WindowTree.h"
#include "runtime/extension/WindowFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv::extension {
namespace {

namespace o = offsets::Window;

class ModalWindows : public ::testing::Test {
protected:
    ModalWindows() {
        // The script function of this class answers true, so a true result from keyPressed shows
        // that the key got through to the accelerator window.
        test::ClassBuilder answering("AcceleratedWindow", fixture.plainClass);
        answering.function("AcceleratorKeyPressed")
            .param(PropertyKind::String, "key")
            .returns(PropertyKind::Bool)
            .code(test::Bytecode().op(token::Return).op(token::True).bytes())
            .build();
        acceleratedClass = answering.build();
        guiState().visibleModalCount = 0;
        guiState().keyDown = {};
    }
    // The GUI state outlives the fixture; a count or a held key left behind would leak into
    // whichever test runs next in the process.
    ~ModalWindows() override {
        guiState().visibleModalCount = 0;
        guiState().keyDown = {};
    }

    // A child shown by its own flag, without asking the parent.
    UWindow* shownChild(UWindow* parent, UClass* cls) {
        UWindow* window = UWindow::newChild(parent, cls, false);
        setScriptValueAt(*window, o::bIsVisible, uint32_t{1});
        return window;
    }
    static void setFlag(UWindow* window, std::uint64_t slot, bool value) {
        setScriptValueAt(*window, slot, uint32_t{value});
    }

    // Must stay the first member: members are initialised in the order of declaration, and root is
    // made from it.
    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();
    UClass* modalClass = test::scriptClass("Extension.ModalWindow");
    UClass* groupClass = test::scriptClass("Extension.TabGroupWindow");
    UClass* acceleratedClass = nullptr;
};

TEST_F(ModalWindows, ShownModalsUnderARootAreCountedAndHeldKeysLetGo) {
    guiState().keyDown[1] = 1;  // a mouse button stays down
    guiState().keyDown[65] = 1; // a letter does not
    // Created visible, so it is counted at once, without a separate call to setVisibility.
    UWindow* modal = UWindow::newChild(root, modalClass, true);
    EXPECT_EQ(guiState().visibleModalCount, 1);
    EXPECT_EQ(guiState().keyDown[1], 1);
    EXPECT_EQ(guiState().keyDown[65], 0);
    UWindow::newChild(modal, modalClass, false); // hidden: not counted
    EXPECT_EQ(guiState().visibleModalCount, 1);
    UWindow::setVisibility(modal, false);
    // Hiding a hidden window again must not count down twice: the count goes from 1 to 0 and stays
    // there.
    UWindow::setVisibility(modal, false);
    EXPECT_EQ(guiState().visibleModalCount, 0);
    // The root itself has no parent: never counted.
    root->visibilityChanged(true);
    EXPECT_EQ(guiState().visibleModalCount, 0);
}

TEST_F(ModalWindows, AltAndAKeyReachTheAcceleratorWindowOfTheTopModal) {
    UWindow* below = shownChild(root, modalClass);
    // Created after its sibling and therefore above it, which makes it the top modal.
    UWindow* modal = shownChild(root, modalClass);
    EXPECT_EQ(topModalWindow(root), modal);
    UWindow* button = shownChild(modal, acceleratedClass);
    setScriptValueAt(*button, o::acceleratorKey, int32_t{'k'});
    setFlag(button, o::bIsSelectable, true);
    // With the root, the modal and the button sensitive, the refusals that follow come from the
    // missing Alt, the wrong letter or the wrong modal.
    for (UWindow* window : {static_cast<UWindow*>(root), modal, button})
        setFlag(window, o::bIsSensitive, true);

    EXPECT_FALSE(modal->keyPressed("k")); // no Alt
    // 18 is the Windows virtual key code of Alt.
    guiState().keyDown[18] = 1;
    EXPECT_TRUE(modal->keyPressed("k"));
    EXPECT_FALSE(modal->keyPressed("x"));
    EXPECT_FALSE(below->keyPressed("k")); // not the top modal
    setFlag(modal, o::bIsSensitive, false);
    EXPECT_EQ(findAcceleratorWindow(modal, 'K'), nullptr);
    setFlag(modal, o::bIsSensitive, true);
    // Once the upper modal loses its visible flag, the one below becomes the top.
    setFlag(modal, o::bIsVisible, false);
    EXPECT_EQ(topModalWindow(root), below);
}

TEST_F(ModalWindows, AcceleratorsOfHiddenNestedOrDisabledWindowsAreNotFound) {
    UWindow* modal = shownChild(root, modalClass);
    UWindow* panel = shownChild(modal, fixture.plainClass);
    UWindow* nested = shownChild(panel, modalClass);
    // Keys are stored in lower case here and looked up in upper case below, so the search has to
    // ignore case.
    auto button = [&](UWindow* parent, char key) {
        UWindow* made = shownChild(parent, acceleratedClass);
        setScriptValueAt(*made, o::acceleratorKey, int32_t{key});
        setFlag(made, o::bIsSelectable, true);
        return made;
    };
    UWindow* hidden = button(panel, 'h');
    setFlag(hidden, o::bIsVisible, false);
    button(nested, 'n');
    // The button inside stays as it was made; it is the insensitive parent that puts it out of
    // reach.
    UWindow* disabledPanel = shownChild(panel, fixture.plainClass);
    setFlag(disabledPanel, o::bIsSensitive, false);
    button(disabledPanel, 'd');
    // The counterpart to the other three: a visible button in an enabled panel of the same modal.
    // Finding it proves that the search does descend into the panel.
    UWindow* reachable = button(panel, 'r');
    for (char key : {'H', 'N', 'D'})
        EXPECT_EQ(findAcceleratorWindow(modal, key), nullptr) << key;
    EXPECT_EQ(findAcceleratorWindow(modal, 'R'), reachable);
    // The nested modal finds its own from itself.
    EXPECT_NE(findAcceleratorWindow(nested, 'N'), nullptr);
}

TEST_F(ModalWindows, TabMembersStopAtNestedGroupsAndGroupsAtModals) {
    UWindow* a = UWindow::newChild(root, fixture.plainClass, false);
    UWindow* a1 = UWindow::newChild(a, fixture.plainClass, false);
    UWindow* group = UWindow::newChild(root, groupClass, false);
    UWindow* inGroup = UWindow::newChild(group, fixture.plainClass, false);
    // Made after the other group but placed under the first child of the root. The expected order,
    // nested before group, shows that the walk finishes one branch before it goes on to the next
    // sibling.
    UWindow* nested = UWindow::newChild(a, groupClass, false);
    UWindow* modal = UWindow::newChild(root, modalClass, false);
    UWindow::newChild(modal, groupClass, false);
    // The group itself is made selectable as well, so its absence from the members shows that the
    // search leaves out the group along with its content.
    for (UWindow* window : {a1, group, inGroup})
        setFlag(window, o::bIsSelectable, true);

    std::vector<UWindow*> members;
    collectTabMembers(root, members);
    EXPECT_EQ(members, (std::vector<UWindow*>{a1})); // a is not selectable; the group keeps its own
    std::vector<UWindow*> groups;
    collectTabGroups(root, groups);
    EXPECT_EQ(groups, (std::vector<UWindow*>{nested, group}));
}

} // namespace
} // namespace hv::extension
