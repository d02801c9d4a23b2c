#include "core/ScriptValues.h"
#include "extension/GuiState.h"
#include "extension/ModalWindows.h"
#include "extension/UWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv::extension {
namespace {

namespace o = offsets::Window;

// A shown modal under the root holding b at (0, 5) and a at (50, 20), both selectable.
class WindowFocus : public ::testing::Test {
protected:
    WindowFocus() {
        a = member(50, 20);
        b = member(0, 5);
        guiState().visibleModalCount = 0;
    }
    ~WindowFocus() override { guiState().visibleModalCount = 0; }

    UWindow* member(float x, float y, UWindow* parent = nullptr, UClass* cls = nullptr) {
        UWindow* window = UWindow::newChild(parent ? parent : modal, cls ? cls : fixture.plainClass, false);
        setScriptValueAt(*window, o::bIsVisible, uint32_t{1});
        setScriptValueAt(*window, o::bIsSelectable, uint32_t{1});
        setScriptValueAt(*window, o::Width, 10.0f);
        setScriptValueAt(*window, o::Height, 10.0f);
        window->layoutX = x;
        window->layoutY = y;
        return window;
    }
    UObject* preferred() const {
        return scriptValueAt<UObject*>(*modal, offsets::ModalWindow::preferredFocus);
    }

    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();
    UWindow* modal = UWindow::newChild(root, test::scriptClass("Extension.ModalWindow"), true);
    UWindow* a = nullptr;
    UWindow* b = nullptr;
};

TEST_F(WindowFocus, TabOrderFollowsPositionsAndWraps) {
    EXPECT_EQ(tabOrder(modal, true), (std::vector<UWindow*>{b, a}));
    EXPECT_EQ(root->focusFirst(3), b);
    EXPECT_EQ(preferred(), b);
    EXPECT_EQ(root->moveTabFocus(1), a);
    EXPECT_EQ(root->moveTabFocus(1), b); // wrapped
    EXPECT_EQ(root->moveTabFocus(0), a);
    // A window that is not selectable passes the focus to its nearest selectable ancestor.
    UWindow* inner = UWindow::newChild(a, fixture.plainClass, false);
    EXPECT_TRUE(root->setFocusWindow(inner));
    EXPECT_EQ(root->focusWindow(), a);
    EXPECT_FALSE(root->setFocusWindow(modal)); // not selectable, nor any ancestor

    // Through any window of the tree; a window outside a rooted tree has no focus to move.
    EXPECT_TRUE(inner->setFocusWindow(b));
    EXPECT_EQ(root->focusWindow(), b);
    UWindow* loose = UWindow::newChild(a, fixture.plainClass, false);
    UWindow::unlinkFromParent(loose);
    EXPECT_FALSE(loose->setFocusWindow(a));
    EXPECT_EQ(root->focusWindow(), b);
}

TEST_F(WindowFocus, HidingOrDisablingTheFocusMovesItOnOrClearsIt) {
    ASSERT_TRUE(root->setFocusWindow(a));
    UWindow::setVisibility(a, false);
    EXPECT_EQ(root->focusWindow(), b);
    UWindow::setSensitivity(b, false);
    EXPECT_EQ(root->focusWindow(), nullptr);

    // The modal's preferred window comes first when it can take the focus, before the next in tab order.
    member(0, 100);
    UWindow::setSensitivity(b, true);
    UWindow::setVisibility(a, true);
    ASSERT_TRUE(root->setFocusWindow(b));
    ASSERT_TRUE(root->setFocusWindow(a));
    setScriptValueAt<UObject*>(*modal, offsets::ModalWindow::preferredFocus, b);
    UWindow::setSensitivity(a, false);
    EXPECT_EQ(root->focusWindow(), b);
}

TEST_F(WindowFocus, FocusFirstStepsThroughTheGroupsByPositionSkippingEmptyOnes) {
    // Groups sort by their first member: the modal (b at 0, 5), then y before x.
    auto group = [&](float x, float y) {
        UWindow* made = member(x, y, nullptr, test::scriptClass("Extension.TabGroupWindow"));
        setScriptValueAt(*made, o::bIsSelectable, uint32_t{0});
        return made;
    };
    UWindow* low = member(0, 0, group(0, 200));    // at 0, 200
    UWindow* right = member(0, 0, group(100, 50)); // at 100, 50
    UWindow* left = member(5, 0, group(0, 50));    // at 5, 50
    EXPECT_EQ(root->focusFirst(1), b);             // no focus: the first group
    EXPECT_EQ(root->focusFirst(1), left);
    EXPECT_EQ(root->focusFirst(1), right);
    EXPECT_EQ(root->focusFirst(1), low);
    EXPECT_EQ(root->focusFirst(1), b); // wrapped
    EXPECT_EQ(root->focusFirst(0), low);

    // A group with nothing to focus sorts at 0, 0 and is passed over.
    UWindow::setSensitivity(right, false);
    ASSERT_TRUE(root->setFocusWindow(left));
    EXPECT_EQ(root->focusFirst(1), low);
    EXPECT_EQ(root->focusFirst(1), b);
    EXPECT_EQ(root->focusFirst(0), low);
}

} // namespace
} // namespace hv::extension
