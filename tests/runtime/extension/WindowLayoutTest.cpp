/*
 * Checks the layout pass: which sizes and positions it gives the windows, which events it sends
 * and in what order. The test classes note their events in a shared log, and one of them also
 * answers size queries through a native registered here. Changing a window or asking its parent
 * sets marks; UWindow::layout then works through the marked windows, querying, configuring and
 * finally reporting them ready. Most tests lay the tree out, clear the log, make one change and
 * compare the exact list of events that follows. The screen size is global state, restored when a
 * test ends.
 */
#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Events = std::vector<std::string>;
namespace o = offsets::Window;

constexpr uint16_t answerSizeNative = 656; // answers ParentRequestedPreferredSize with answerWidth, answerHeight
// The native is a plain function without access to the fixture, so its answer is kept in these
// globals, which the fixture's constructor sets back for each test.
float answerWidth = 40.0f;
float answerHeight = 30.0f;

// Fills in the extents the parent did not give.
void answerSize(UObject*, Frame& frame, void*) {
    // The native is called with no arguments of its own. What it reads and writes are the
    // parameters of the event whose code is running, found through the frame's node and locals.
    frame.endParameters();
    const auto& parameters = dynamic_cast<UFunction*>(frame.node)->parameters;
    // Parameters 0 and 2 are the flags saying whether width and height were specified. They are
    // script booleans, read as whole 32-bit values, and any bit set counts as true.
    auto given = [&](int i) {
        uint32_t value = 0;
        std::memcpy(&value, frame.locals + parameters[i]->offset, sizeof value);
        return value != 0;
    };
    // An extent already fixed is left as it came in. An open one is written into the event's own
    // out parameter, where the code that sent the event picks it up.
    if (!given(0))
        std::memcpy(frame.locals + parameters[1]->offset, &answerWidth, sizeof answerWidth);
    if (!given(2))
        std::memcpy(frame.locals + parameters[3]->offset, &answerHeight, sizeof answerHeight);
}

// The code has no return at its end, so callers can append further steps; the sized and the
// stopping class below both do so.
test::Bytecode layoutNoting() {
    return test::Bytecode().native(test::WindowFixture::noteEventNative).end();
}

class WindowLayout : public ::testing::Test {
protected:
    WindowLayout() {
        using K = PropertyKind;
        registerNative(answerSizeNative, answerSize);
        test::ClassBuilder declarations("LayoutTestNatives", test::makeObjectClass(), test::package("Test"));
        declarations.function("AnswerSize").functionFlags(FunctionFlags::Native).nativeIndex(answerSizeNative).build();
        declarations.build();

        // Notes the layout events; no preferred size of its own.
        test::ClassBuilder noting_("LayoutWindow", fixture.recordingClass);
        for (const char* event : {"ConfigurationChanged", "WindowReady"})
            noting_.function(event).code(layoutNoting().bytes()).build();
        layoutClass = noting_.build();

        // Deriving from layoutClass keeps the other events noted. The event is noted before the
        // answer is filled in, so the log shows the extents as they were passed, with 0 for an
        // open one and not 40 or 30.
        test::ClassBuilder sized("SizedWindow", layoutClass);
        sized.function("ParentRequestedPreferredSize")
            .param(K::Bool, "bWidthSpecified")
            .outParam(K::Float, "preferredWidth")
            .param(K::Bool, "bHeightSpecified")
            .outParam(K::Float, "preferredHeight")
            .code(layoutNoting().native(answerSizeNative).end().bytes())
            .build();
        sizedClass = sized.build();

        // Returning true ends the walk up through the parents, as the parent of such a window is
        // then not asked.
        test::ClassBuilder stopper("StopperWindow", layoutClass);
        stopper.function("ChildRequestedReconfiguration")
            .param(K::Object, "Child")
            .returns(K::Bool)
            .code(layoutNoting().op(token::Return).op(token::True).bytes())
            .build();
        stopperClass = stopper.build();
        answerWidth = 40.0f;
        answerHeight = 30.0f;
    }
    ~WindowLayout() override {
        guiState().screenWidth = 800.0f;
        guiState().screenHeight = 600.0f;
    }

    static std::string n(const UObject* object) { return test::WindowFixture::nameOf(object); }
    static float value(const UWindow* window, std::uint64_t slot) { return scriptValueAt<float>(*window, slot); }
    static void set(UWindow* window, std::uint64_t slot, float v) { setScriptValueAt(*window, slot, v); }
    // As the cases below show, 0 places a window from the near edge, 1 centres it, 2 places it
    // from the far edge and 3 fills the parent between the margins.
    static void setAlign(UWindow* window, uint8_t h, uint8_t v) {
        setScriptValueAt(*window, o::winHAlign, h);
        setScriptValueAt(*window, o::winVAlign, v);
    }
    // A laid-out tree, its events forgotten.
    void settle() {
        UWindow::layout(root);
        fixture.events.clear();
    }

    test::WindowFixture fixture;
    // Declared after the fixture because its initialiser calls it, and members are initialised in
    // the order of their declaration.
    URootWindow* root = fixture.makeRoot();
    UClass* layoutClass = nullptr;
    UClass* sizedClass = nullptr;
    UClass* stopperClass = nullptr;
};

TEST_F(WindowLayout, TheRootTakesTheLargest4To3AreaAndItsChildrenTheVirtualWidth) {
    struct Case {
        float screenWidth, screenHeight;
        float rootWidth, rootHeight, rootX, fillWidth, fillX;
    };
    // For 1920 by 1080 the layout works on half the size, 960 by 540. The root gets 540 * 4 / 3 =
    // 720 of the width and starts at (960 - 720) / 2 = 120. A filling child spans all 960, so it
    // begins at -120 relative to the root. At 1024 by 768 the screen is 4 to 3 already and there
    // is no offset.
    for (const Case& c : {Case{1920, 1080, 720, 540, 120, 960, -120}, Case{1024, 768, 1024, 768, 0, 1024, 0},
                          Case{800, 480, 640, 480, 80, 800, -80}, Case{1280, 720, 960, 720, 160, 1280, -160}}) {
        SCOPED_TRACE(c.screenWidth);
        guiState().screenWidth = c.screenWidth;
        guiState().screenHeight = c.screenHeight;
        guiState().root = root;
        UWindow* fill = UWindow::newChild(root, fixture.plainClass, true);
        setAlign(fill, 3, 0);
        UWindow::layout(root);
        EXPECT_EQ(value(root, o::Width), c.rootWidth);
        EXPECT_EQ(value(root, o::Height), c.rootHeight);
        EXPECT_EQ(root->layoutX, c.rootX);
        EXPECT_EQ(root->layoutY, 0.0f);
        EXPECT_EQ(value(fill, o::Width), c.fillWidth);
        EXPECT_EQ(fill->layoutX, c.fillX);
        // The root is used again for the next screen size, so the child is removed to start that
        // case with a fresh one.
        UWindow::destroyWindow(fill);
    }
}

TEST_F(WindowLayout, AlignmentPlacesAChildInItsParent) {
    struct Case {
        uint8_t align;
        float parentWidth, width, x, margin0, margin1;
        float layoutX, widthAfter, xAfter;
    };
    UWindow* parent = UWindow::newChild(root, layoutClass, true);
    // Near edge: 4 + 3 = 7. Centre: (301 - 100) / 2 = 100.5, without position or margins. Far
    // edge: 200 - 50 - 5 - 10 = 135. Fill: 200 - 10 - 20 = 170 wide, and X is reset to 0; in a
    // parent of 20 the width would be negative and becomes 0. The unknown value 9 is treated like
    // 0.
    for (const Case& c : {Case{0, 200, 50, 4, 3, 9, 7, 50, 4}, Case{1, 301, 100, 4, 3, 9, 100.5f, 100, 4},
                          Case{2, 200, 50, 5, 3, 10, 135, 50, 5}, Case{3, 200, 50, 5, 10, 20, 10, 170, 0},
                          Case{3, 20, 50, 5, 10, 20, 10, 0, 0}, Case{9, 200, 50, 4, 3, 9, 7, 50, 4}}) {
        SCOPED_TRACE(int{c.align});
        UWindow::configure(parent, 0, 0, c.parentWidth, 100);
        UWindow* window = UWindow::newChild(parent, layoutClass, true);
        // Configuring the window by hand gives it a known size; otherwise the pass would ask for a
        // preferred size and overwrite the one under test.
        UWindow::configure(window, c.x, 0, c.width, 10);
        set(window, o::hMargin0, c.margin0);
        set(window, o::hMargin1, c.margin1);
        setAlign(window, c.align, c.align);
        UWindow::layout(root);
        EXPECT_EQ(window->layoutX, c.layoutX);
        EXPECT_EQ(value(window, o::Width), c.widthAfter);
        EXPECT_EQ(value(window, o::X), c.xAfter);
        UWindow::destroyWindow(window);
    }
}

TEST_F(WindowLayout, VerticalFillNeverGoesBelowZeroAndCentringIsNotRounded) {
    UWindow* parent = UWindow::newChild(root, layoutClass, true);
    UWindow::configure(parent, 0, 0, 100, 15);
    UWindow* fill = UWindow::newChild(parent, layoutClass, true);
    setAlign(fill, 0, 3);
    set(fill, o::vMargin0, 10);
    set(fill, o::vMargin1, 10);
    UWindow* centred = UWindow::newChild(parent, layoutClass, true);
    UWindow::configure(centred, 0, 7, 10, 4);
    setAlign(centred, 0, 1);
    // The margins take 20 of the 15 available, so the fill height stops at 0 while the top margin
    // still applies. The other window lands at (15 - 4) / 2 = 5.5, its y of 7 having no effect.
    UWindow::layout(root);
    EXPECT_EQ(value(fill, o::Height), 0.0f);
    EXPECT_EQ(fill->layoutY, 10.0f);
    EXPECT_EQ(centred->layoutY, 5.5f);
}

TEST_F(WindowLayout, AStableAnswerIsConfiguredOnceAndAnUnchangedTreeHearsNothing) {
    UWindow* window = UWindow::newChild(root, sizedClass, true);
    fixture.events.clear();
    UWindow::layout(root);
    // One query, one configuration and one ready event: taking the answer of 40 by 30 must not
    // start another round within the same pass.
    EXPECT_EQ(fixture.events, (Events{n(window) + ".ParentRequestedPreferredSize(false, 0, false, 0)",
                                      n(window) + ".ConfigurationChanged()", n(window) + ".WindowReady()"}));
    EXPECT_EQ(value(window, o::Width), 40.0f);
    EXPECT_EQ(value(window, o::Height), 30.0f);
    EXPECT_EQ(value(window, o::lastQueryWidth), 40.0f);
    fixture.events.clear();
    UWindow::layout(root);
    UWindow::layout(root);
    EXPECT_EQ(fixture.events, Events{});

    // Asked again for the same size: queried, but not reconfigured.
    setScriptValueAt(*window, o::bNeedsQuery, uint32_t{1});
    // The answer is compared with the last one queried, and as it is the same 40 by 30 the pass
    // clears the mark without sending ConfigurationChanged.
    UWindow::layout(root);
    EXPECT_EQ(fixture.events, (Events{n(window) + ".ParentRequestedPreferredSize(false, 0, false, 0)"}));
    EXPECT_FALSE(scriptBoolAt(*window, o::bNeedsQuery));
}

TEST_F(WindowLayout, ANewChildOfUnchangedSizeIsStillConfigured) {
    settle();
    UWindow* window = UWindow::newChild(root, layoutClass, true); // preferred size 0 by 0, its size already
    fixture.events.clear();
    UWindow::layout(root);
    // Comparing sizes alone would skip this window, since 0 by 0 is what it starts with. A new
    // window must hear ConfigurationChanged once regardless.
    EXPECT_EQ(fixture.events, (Events{n(window) + ".ConfigurationChanged()", n(window) + ".WindowReady()"}));
}

TEST_F(WindowLayout, WindowReadyComesAfterTheChildrenAndWaitsWhileHidden) {
    UWindow* parent = UWindow::newChild(root, layoutClass, true);
    UWindow* shown = UWindow::newChild(parent, layoutClass, true);
    UWindow* hidden = UWindow::newChild(parent, layoutClass, false);
    fixture.events.clear();
    UWindow::layout(root);
    // Configuration runs from parent to child, readiness from child to parent, so a parent can
    // rely on its shown children being ready when its own event arrives.
    EXPECT_EQ(fixture.events, (Events{n(parent) + ".ConfigurationChanged()", n(shown) + ".ConfigurationChanged()",
                                      n(shown) + ".WindowReady()", n(parent) + ".WindowReady()"}));
    EXPECT_EQ(hidden->needsReady, 1);
    UWindow::setVisibility(hidden, true);
    fixture.events.clear();
    UWindow::layout(root);
    // Showing the child has its parent configured again, but the parent is not reported ready a
    // second time, and the unchanged sibling hears nothing.
    EXPECT_EQ(fixture.events, (Events{n(parent) + ".ConfigurationChanged()", n(hidden) + ".ConfigurationChanged()",
                                      n(hidden) + ".WindowReady()"}));
    EXPECT_EQ(hidden->needsReady, 0);
}

TEST_F(WindowLayout, AHardcodedExtentIsSentAndKept) {
    UWindow* window = UWindow::newChild(root, sizedClass, true);
    settle();
    UWindow::setHardcodedWidth(window, 77);
    EXPECT_EQ(fixture.events, (Events{"Root.ChildRequestedReconfiguration(" + n(window) + ")"}));
    fixture.events.clear();
    UWindow::layout(root);
    // The fixed width goes out as specified with its value, leaving the height as the open
    // question. WindowReady is missing because the window already had it while settling.
    EXPECT_EQ(fixture.events, (Events{n(window) + ".ParentRequestedPreferredSize(true, 77, false, 0)",
                                      n(window) + ".ConfigurationChanged()"}));
    EXPECT_EQ(value(window, o::Width), 77.0f);
    EXPECT_EQ(value(window, o::Height), 30.0f);
    EXPECT_EQ(value(window, o::lastQueryHeight), 30.0f);

    // Both fixed: no question asked, and the answer forced over what a handler says.
    UWindow::setHardcodedHeight(window, 5);
    float width = 0, height = 0;
    fixture.events.clear();
    UWindow::queryPreferredSize(window, width, height);
    EXPECT_EQ(fixture.events, Events{});
    EXPECT_EQ(width, 77.0f);
    EXPECT_EQ(height, 5.0f);
    // The flag is cleared directly so that the width is open again while the height stays fixed;
    // the handler then supplies 40 and the height remains 5.
    window->hardcodedWidthSet = 0;
    UWindow::queryPreferredSize(window, width, height);
    EXPECT_EQ(width, 40.0f);
    EXPECT_EQ(height, 5.0f);
    EXPECT_EQ(fixture.events, (Events{n(window) + ".ParentRequestedPreferredSize(false, 0, true, 5)"}));
}

TEST_F(WindowLayout, ConfigureFillsAndWaitsForThePass) {
    UWindow* parent = UWindow::newChild(root, layoutClass, true);
    UWindow::configure(parent, 0, 0, 200, 100);
    UWindow* window = UWindow::newChild(parent, layoutClass, true);
    setAlign(window, 3, 0);
    set(window, o::hMargin0, 10);
    set(window, o::hMargin1, 20);
    fixture.events.clear();
    UWindow::configure(window, 5, 6, 11, 12);
    EXPECT_EQ(fixture.events, Events{});
    // The horizontal fill overrides the position and width passed in: X becomes 0 and the width
    // 200 - 10 - 20 = 170. The vertical axis is not filled, so 6 and 12 are taken as given.
    EXPECT_EQ(value(window, o::X), 0.0f);
    EXPECT_EQ(value(window, o::Y), 6.0f);
    EXPECT_EQ(value(window, o::Width), 170.0f);
    EXPECT_EQ(value(window, o::Height), 12.0f);
    EXPECT_TRUE(scriptBoolAt(*window, o::bConfigured));
    EXPECT_TRUE(scriptBoolAt(*window, o::bNeedsReconfigure));

    // Configured: the parent's reconfiguration no longer sizes it.
    UWindow::layout(root);
    // Had the parent sized the child again, the height would have become its preferred 0;
    // bConfigured is what protects the 12.
    setScriptValueAt(*parent, o::bNeedsReconfigure, uint32_t{1});
    UWindow::layout(root);
    EXPECT_EQ(value(window, o::Height), 12.0f);
}

TEST_F(WindowLayout, TheReconfigureWalkStopsAtTheFirstYes) {
    UWindow* top = UWindow::newChild(root, layoutClass, true);
    UWindow* stopper = UWindow::newChild(top, stopperClass, true);
    UWindow* middle = UWindow::newChild(stopper, layoutClass, true);
    UWindow* asker = UWindow::newChild(middle, layoutClass, true);
    settle();
    UWindow::askParentForReconfigure(asker);
    // Both events name the window that asked first, not the one a step below. The stopper is still
    // marked itself, since its yes ends the walk only for the windows above it.
    EXPECT_EQ(fixture.events, (Events{n(middle) + ".ChildRequestedReconfiguration(" + n(asker) + ")",
                                      n(stopper) + ".ChildRequestedReconfiguration(" + n(asker) + ")"}));
    EXPECT_TRUE(scriptBoolAt(*middle, o::bNeedsReconfigure));
    EXPECT_TRUE(scriptBoolAt(*stopper, o::bNeedsReconfigure));
    EXPECT_FALSE(scriptBoolAt(*top, o::bNeedsReconfigure));
}

TEST_F(WindowLayout, GranularityIsAtLeastOne) {
    UWindow* window = UWindow::newChild(root, fixture.plainClass, true);
    // Starting from 0 shows that the query raises both values to 1 and does not just leave them as
    // they were.
    float horizontal = 0, vertical = 0;
    UWindow::queryGranularity(window, horizontal, vertical);
    EXPECT_EQ(horizontal, 1.0f);
    EXPECT_EQ(vertical, 1.0f);
}

} // namespace
} // namespace hv::extension
