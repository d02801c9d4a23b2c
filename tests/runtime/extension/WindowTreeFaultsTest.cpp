// Tree links are script properties: scripts can point them anywhere. Every walk must still end.
#include "core/ScriptValues.h"
#include "extension/UWindow.h"
#include "extension/WindowTree.h"
#include "runtime/extension/WindowFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

namespace o = offsets::Window;

// Builds window trees and then overwrites single links to break them. The tests mostly check that
// a walk returns at all: an endless loop shows up as a hang, not as a failed expectation.
class WindowTreeFaults : public ::testing::Test {
protected:
    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();

    // Writes one slot and leaves the matching link on the other window alone, which is how the
    // inconsistent trees are made.
    static void setLink(UWindow* window, std::uint64_t slot, UObject* value) {
        setScriptValueAt(*window, slot, value);
    }
    // Creates the window without newChild, so it is not hung under a parent and the test sets its
    // links itself.
    UWindow* plainWindow(const std::string& name) {
        auto* window = dynamic_cast<UWindow*>(test::makeScriptObject("Extension.Window", name));
        setScriptValueAt(*window, o::bIsVisible, uint32_t{1});
        return window;
    }
};

TEST_F(WindowTreeFaults, AFirstChildThatIsNoWindowOrHangsElsewhereEndsTheDestruction) {
    UWindow* parent = UWindow::newChild(root, fixture.plainClass, false);
    // Destruction meets an actor where a child window should be, and must still finish with the
    // parent.
    setLink(parent, o::firstChild, test::makeScriptObject("Engine.Actor", "NotAWindow"));
    UWindow::destroyWindow(parent);
    EXPECT_TRUE(parent->pendingKill);

    UWindow* other = UWindow::newChild(root, fixture.plainClass, false);
    UWindow* elsewhere = UWindow::newChild(other, fixture.plainClass, false);
    UWindow* claimant = UWindow::newChild(root, fixture.plainClass, false);
    // The claimant names a first child whose real parent is another window. Destroying the
    // claimant destroys that child too, and the child is unlinked from its real parent, whose
    // firstChild becomes null.
    setLink(claimant, o::firstChild, elsewhere);
    UWindow::destroyWindow(claimant);
    EXPECT_TRUE(claimant->pendingKill);
    EXPECT_TRUE(elsewhere->pendingKill);
    EXPECT_EQ(scriptValueAt<UObject*>(*other, o::firstChild), nullptr);
}

TEST_F(WindowTreeFaults, SiblingAndParentCyclesEndEveryWalk) {
    UWindow* parent = UWindow::newChild(root, fixture.recordingClass, false);
    UWindow* a = UWindow::newChild(parent, fixture.recordingClass, false);
    UWindow* b = UWindow::newChild(parent, fixture.recordingClass, false);
    setScriptValueAt(*a, o::bIsVisible, uint32_t{1});
    setScriptValueAt(*b, o::bIsVisible, uint32_t{1});
    // Closes the siblings into a ring: a leads to b and b back to a, in both directions.
    setLink(b, o::nextSibling, a);
    setLink(a, o::prevSibling, b);
    UWindow::setVisibility(parent, true);
    UWindow::destroyWindow(parent);
    EXPECT_TRUE(parent->pendingKill);

    UWindow* c = plainWindow("C");
    UWindow* d = plainWindow("D");
    // Each window is the other's parent, so a climb finds no top. Neither is a root or modal
    // window, so both lookups below give null.
    setLink(c, o::parentOwner, d);
    setLink(d, o::parentOwner, c);
    EXPECT_TRUE(c->isEffectivelyVisible());
    EXPECT_EQ(c->rootWindow(), nullptr);
    EXPECT_EQ(c->modalWindow(), nullptr);
    UWindow::askParentForReconfigure(c);
    // Passes c as its own child, which sends the request into the same parent loop.
    c->childRequestedShowArea(c, 0, 0, 1, 1);
    UWindow::destroyWindow(c);
    EXPECT_TRUE(c->pendingKill);
}

TEST_F(WindowTreeFaults, AChainAHundredThousandDeepEndsEveryWalk) {
    // Each window is the only child of the one before it, so the depth grows by one per step. A
    // walk that recursed once per level without a bound could exhaust the stack here.
    std::vector<UWindow*> chain{root};
    for (int i = 0; i < 100'000; ++i) {
        UWindow* window = plainWindow("Deep" + std::to_string(i));
        setLink(window, o::parentOwner, chain.back());
        setLink(chain.back(), o::firstChild, window);
        setLink(chain.back(), o::lastChild, window);
        chain.push_back(window);
    }
    EXPECT_TRUE(chain.back()->isEffectivelyVisible());
    EXPECT_EQ(chain.back()->rootWindow(), nullptr); // the top lies past the deepest walk
    UWindow::askParentForReconfigure(chain.back());
    notifyVisibilityChanged(chain[1], true);
    UWindow::destroyWindow(chain[1]);
    EXPECT_TRUE(chain[1]->pendingKill);
    // Checks that destruction goes at least this deep; nothing is asserted about the windows
    // further down.
    EXPECT_TRUE(chain[1000]->pendingKill);
}

} // namespace
} // namespace hv::extension
