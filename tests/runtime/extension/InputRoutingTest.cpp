/*
 * Sends mouse, key and character input into a small window tree and checks which windows hear of
 * it, in what order and with what arguments. Input enters through the host functions or straight
 * through the root window, which finds the target by the mouse position, the grab or the focus and
 * passes unanswered events to parents. The script handlers write each event down as a line of
 * text, and the tests compare those lines. GUI state such as held keys, the clock and the modal
 * count is global, so the base fixture resets it before and after a test. Most routing needs a
 * shown modal window, which is why tests open one first.
 */
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "extension/GuiHost.h"
#include "extension/GuiState.h"
#include "extension/ModalWindows.h"
#include "extension/UWindow.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "runtime/extension/WindowFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Events = std::vector<std::string>;
namespace w = offsets::Window;
namespace r = offsets::RootWindow;

test::Bytecode noting() {
    return test::Bytecode().native(test::WindowFixture::noteEventNative).end();
}

// Mouse and key handlers that note their arguments and answer nothing (false).
void addInputHandlers(test::ClassBuilder& cls) {
    using K = PropertyKind;
    for (const char* event : {"MouseEnteredWindow", "MouseLeftWindow"})
        cls.function(event).code(noting().bytes()).build();
    cls.function("MouseMoved").param(K::Float, "newX").param(K::Float, "newY").code(noting().bytes()).build();
    // The noted text lists the arguments in the order declared here: point (5, 15), button 1 and
    // state 1 read as RawMouseButtonPressed(5, 15, 1, 1).
    cls.function("RawMouseButtonPressed")
        .param(K::Float, "pointX")
        .param(K::Float, "pointY")
        .param(K::Byte, "button")
        .param(K::Byte, "iState")
        .returns(K::Bool)
        .code(noting().bytes())
        .build();
    for (const char* event : {"MouseButtonPressed", "MouseButtonReleased"})
        cls.function(event)
            .param(K::Float, "pointX")
            .param(K::Float, "pointY")
            .param(K::Byte, "button")
            .param(K::Int, "numClicks")
            .returns(K::Bool)
            .code(noting().bytes())
            .build();
    cls.function("RawKeyPressed")
        .param(K::Byte, "key")
        .param(K::Byte, "iState")
        .param(K::Bool, "bRepeat")
        .returns(K::Bool)
        .code(noting().bytes())
        .build();
    cls.function("VirtualKeyPressed")
        .param(K::Byte, "key")
        .param(K::Bool, "bRepeat")
        .returns(K::Bool)
        .code(noting().bytes())
        .build();
}

class InputRouting : public ::testing::Test {
protected:
    InputRouting() {
        test::ClassBuilder window("PointerWindow", fixture.recordingClass);
        addInputHandlers(window);
        windowClass = window.build();
        // Modals need their own class under Extension.ModalWindow, so the handlers are added a
        // second time. Other windows use PointerWindow, built on the window fixture's recording
        // class.
        test::ClassBuilder modal("InputModal", test::scriptClass("Extension.ModalWindow"));
        addInputHandlers(modal);
        modalClass = modal.build();
        resetGui();
        root = fixture.makeRoot();
        // The root gets its size by hand, as no layout pass has run.
        setScriptValueAt(*root, w::Width, 800.0f);
        setScriptValueAt(*root, w::Height, 600.0f);
        guiState().root = root;
    }
    ~InputRouting() override { resetGui(); }

    // Clears what one test could pass on to the next: held keys, the count of shown modals and the
    // clock. The screen size is not included, so a test that changes it puts it back itself.
    static void resetGui() {
        GuiState& state = guiState();
        state.keyDown.fill(0);
        state.visibleModalCount = 0;
        state.clock = 0.0;
    }
    // Makes a shown child with position and size written directly, relative to the parent. Windows
    // are named by class in order of creation, so the first one made without a class is
    // PointerWindow0 in the noted events. Showing a modal class here also raises the count of
    // visible modals.
    UWindow* child(UWindow* parent, float x, float y, float width, float height, UClass* cls = nullptr) {
        UWindow* made = UWindow::newChild(parent, cls ? cls : windowClass, false);
        UWindow::setVisibility(made, true);
        made->layoutX = x;
        made->layoutY = y;
        setScriptValueAt(*made, w::Width, width);
        setScriptValueAt(*made, w::Height, height);
        return made;
    }
    UWindow* showModal() { return child(root, 0, 0, 800, 600, modalClass); }
    // Writes the position without a mouse move, so no enter, leave or move events are raised.
    void mouseAt(float x, float y) {
        setScriptValueAt(*root, r::MouseX, x);
        setScriptValueAt(*root, r::MouseY, y);
    }
    // The noted events whose text has the part.
    Events eventsWith(const std::string& part) const {
        Events found;
        for (const std::string& line : fixture.events)
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }
    // The click count of each MouseButtonPressed the first window noted.
    std::vector<std::string> clickCounts() const {
        std::vector<std::string> counts;
        // Takes the last argument: from behind the last comma and space up to the closing bracket,
        // so "(10, 10, 1, 2)" gives "2". The 3 taken off is those two characters and the bracket.
        for (const std::string& line : eventsWith("PointerWindow0.MouseButtonPressed("))
            counts.push_back(line.substr(line.rfind(", ") + 2, line.size() - line.rfind(", ") - 3));
        return counts;
    }

    test::WindowFixture fixture;
    UClass* windowClass = nullptr;
    UClass* modalClass = nullptr;
    URootWindow* root = nullptr;
};

TEST_F(InputRouting, ClicksCountByTheClockAndTheButton) {
    UWindow* modal = showModal();
    child(modal, 10, 10, 100, 50);
    mouseAt(20, 20);
    // A full click, press and release, at a set clock time. A second click counts up when it comes
    // within the timeout with the same button.
    auto click = [&](double at, uint8_t button = 1) {
        guiState().clock = at;
        root->mouseButton(button, true);
        root->mouseButton(button, false);
    };
    click(0.0);
    click(0.3);    // 2
    click(0.8);    // 0.5 later: 1
    click(1.1, 2); // another button: 1
    click(10.0);   // 1
    // 10.4 - 10.0 is about 0.4000000000000004 as a double, while 0.4 as a float is about
    // 0.400000006, so the difference is still smaller.
    click(10.4);   // exactly 0.4 on the clock is under the timeout as a float: 2
    EXPECT_EQ(clickCounts(), (std::vector<std::string>{"1", "2", "1", "1", "1", "2"}));
    // The release tells the count of the press.
    EXPECT_EQ(eventsWith("PointerWindow0.MouseButtonReleased(").back(),
              "PointerWindow0.MouseButtonReleased(10, 10, 1, 2)");

    fixture.events.clear();
    guiState().clock = 0.0;
    // Forgetting the last clicked window makes the next press start again at 1, whatever the clock
    // says.
    root->lastClickWindow = nullptr;
    root->mouseButton(1, true);
    // The float step is the timeout itself: not under it. (Without a root the tick only moves the clock, and
    // the layout of a root tick leaves the hand-placed windows alone.)
    guiState().root = nullptr;
    // Moves the clock from 0 by the float 0.4, so the elapsed time equals the timeout and the next
    // press counts as a new first click.
    tickGui(0.4f);
    guiState().root = root;
    root->mouseButton(1, true);
    EXPECT_EQ(clickCounts(), (std::vector<std::string>{"1", "1"}));
}

TEST_F(InputRouting, PressesBubbleWithTheirPointInEachWindowAndSkipInsensitiveTargets) {
    UWindow* modal = child(root, 100, 100, 400, 300, modalClass);
    UWindow* outer = child(modal, 10, 10, 200, 200);
    UWindow* inner = child(outer, 5, 5, 50, 50);
    // The same point in each window: (20, 30) in the modal at (100, 100), (10, 20) in the outer
    // window and (5, 15) in the inner one.
    mouseAt(120, 130);
    fixture.events.clear();
    EXPECT_TRUE(root->mouseButton(1, true)); // nothing answers, but the GUI is active
    // The raw press goes to the target alone. The counted press then climbs to each parent,
    // because no handler answers it.
    EXPECT_EQ(eventsWith("Mouse"), (Events{
                                       "PointerWindow1.RawMouseButtonPressed(5, 15, 1, 1)",
                                       "PointerWindow1.MouseButtonPressed(5, 15, 1, 1)",
                                       "PointerWindow0.MouseButtonPressed(10, 20, 1, 1)",
                                       "InputModal0.MouseButtonPressed(20, 30, 1, 1)",
                                   }));

    // An insensitive target takes no press, but its release still goes out.
    UWindow::setSensitivity(inner, false);
    fixture.events.clear();
    root->mouseButton(1, true);
    EXPECT_TRUE(eventsWith("Mouse").empty());
    root->mouseButton(1, false);
    // State 3 marks a release, where the press above had state 1. Only the first noted event is
    // checked.
    EXPECT_EQ(eventsWith("Mouse").front(), "PointerWindow1.RawMouseButtonPressed(5, 15, 1, 3)");
}

TEST_F(InputRouting, EnterAndLeaveGoBelowTheCommonWindow) {
    UWindow* modal = showModal();
    UWindow* parent = child(modal, 0, 0, 200, 200);
    child(parent, 10, 10, 50, 50);  // PointerWindow1
    child(modal, 300, 0, 100, 100); // PointerWindow2
    // Puts the mouse in the child first, so that the moves below start from a known window; the
    // events of this step are thrown away.
    root->mouseMoved(20, 20);       // into the child
    fixture.events.clear();
    root->mouseMoved(100, 100); // child to parent
    root->mouseMoved(20, 20);   // parent to child
    root->mouseMoved(310, 10);  // child to the sibling of its parent
    // A move between parent and child tells just the child, since the parent contains both points.
    // In the last move the leaves go from the inner window outwards, then the sibling is entered,
    // and the modal that holds both branches hears nothing.
    EXPECT_EQ(eventsWith("Mouse"), (Events{
                                       "PointerWindow1.MouseLeftWindow()",
                                       "PointerWindow0.MouseMoved(100, 100)",
                                       "PointerWindow1.MouseEnteredWindow()",
                                       "PointerWindow1.MouseMoved(10, 10)",
                                       "PointerWindow1.MouseLeftWindow()",
                                       "PointerWindow0.MouseLeftWindow()",
                                       "PointerWindow2.MouseEnteredWindow()",
                                       "PointerWindow2.MouseMoved(10, 10)",
                                   }));
    // The mouse stays on the screen.
    root->mouseMoved(-50, 900);
    EXPECT_EQ(scriptValueAt<float>(*root, r::MouseX), 0.0f);
    EXPECT_EQ(scriptValueAt<float>(*root, r::MouseY), 600.0f);
}

TEST_F(InputRouting, KeysNeedAShownModalAndHeldKeysClearWhenTheFirstOpens) {
    // The key is recorded as held even though the event is not taken.
    EXPECT_FALSE(guiInputEvent(65, 1, 0));
    EXPECT_EQ(guiState().keyDown[65], 1);
    EXPECT_FALSE(guiInputEvent(1, 1, 0)); // a mouse button, with no modal shown
    EXPECT_EQ(guiState().keyDown[1], 1);

    UWindow* first = showModal();
    EXPECT_EQ(guiState().keyDown[65], 0);
    EXPECT_EQ(guiState().keyDown[1], 1); // held mouse buttons stay
    // Held while one modal is already up, so this key shows that opening the second one does not
    // clear the table.
    guiInputEvent(66, 1, 0);
    child(root, 0, 0, 10, 10, modalClass); // a second modal clears nothing
    EXPECT_EQ(guiState().keyDown[66], 1);
    UWindow::setVisibility(first, false);
    // Two were shown and one is hidden; the count follows visibility, not the number of existing
    // modals.
    EXPECT_EQ(guiState().visibleModalCount, 1);
}

TEST_F(InputRouting, KeyEventsGoUpFromTheReceiver) {
    UWindow* modal = showModal();
    UWindow* inner = child(modal, 0, 0, 10, 10);
    // A window must be selectable to take the focus, and the focus is where key events start.
    setScriptValueAt(*inner, w::bIsSelectable, uint32_t{1});
    ASSERT_TRUE(root->setFocusWindow(inner));
    fixture.events.clear();

    // The event still counts as handled, because a modal is shown, but without an earlier press no
    // window hears of the release.
    EXPECT_TRUE(guiInputEvent(67, 3, 0)); // never pressed: ignored
    EXPECT_TRUE(eventsWith("Key").empty());
    guiInputEvent(67, 1, 0);
    guiInputEvent(67, 2, 0);
    guiInputEvent(67, 3, 0);
    // State 1 gives each window the raw and the virtual event before its parent gets them, unlike
    // the mouse, whose raw press stays with the target. State 2 gives just the virtual event,
    // marked as a repeat, and state 3 just the raw one.
    EXPECT_EQ(eventsWith("Key"), (Events{
                                     "PointerWindow0.RawKeyPressed(67, 1, false)",
                                     "PointerWindow0.VirtualKeyPressed(67, false)",
                                     "InputModal0.RawKeyPressed(67, 1, false)",
                                     "InputModal0.VirtualKeyPressed(67, false)",
                                     "PointerWindow0.VirtualKeyPressed(67, true)",
                                     "InputModal0.VirtualKeyPressed(67, true)",
                                     "PointerWindow0.RawKeyPressed(67, 3, false)",
                                     "InputModal0.RawKeyPressed(67, 3, false)",
                                 }));
}

TEST_F(InputRouting, AWheelNotchIsAPressAndARelease) {
    showModal();
    mouseAt(5, 5);
    fixture.events.clear();
    // Code 236 comes in by the same entry as the keys but is routed as a mouse button, to the
    // window under the mouse and with its position.
    EXPECT_TRUE(guiInputEvent(236, 1, 0));
    EXPECT_TRUE(guiInputEvent(236, 3, 0));
    EXPECT_EQ(eventsWith("RawMouse"), (Events{
                                          "InputModal0.RawMouseButtonPressed(5, 5, 236, 1)",
                                          "InputModal0.RawMouseButtonPressed(5, 5, 236, 3)",
                                      }));
}

TEST_F(InputRouting, TheVerticalAxisMovesTheMouseUp) {
    showModal();
    // Without a visible cursor the movement would be taken but the position would stay put.
    setScriptValueAt(*root, r::bCursorVisible, uint32_t{1});
    mouseAt(100, 100);
    EXPECT_TRUE(guiInputEvent(229, 4, 30));
    // The amount is subtracted: 100 - 30 = 70. On the horizontal axis below it is added.
    EXPECT_EQ(scriptValueAt<float>(*root, r::MouseY), 70.0f);
    guiInputEvent(228, 4, 5);
    EXPECT_EQ(scriptValueAt<float>(*root, r::MouseX), 105.0f);
}

} // namespace
} // namespace hv::extension

namespace hv::extension {
namespace {

// NaN compares false with everything, so sorting by plain comparison would have no consistent
// order. The expected lists pin one down: NaN last, ties in the order the children were made.
TEST_F(InputRouting, NaNPositionsSortAfterEveryOtherKeepingTheTreeOrder) {
    UWindow* modal = showModal();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<UWindow*> members;
    for (float x : {nan, 30.0f, nan, 10.0f, 10.0f, nan}) {
        members.push_back(child(modal, x, 5, 10, 10));
        setScriptValueAt(*members.back(), w::bIsSelectable, uint32_t{1});
    }
    members[1]->layoutY = nan;
    // Rows: y first, so the member at y NaN goes last; the x NaNs after the finite x in their row.
    EXPECT_EQ(tabOrder(modal, true), (std::vector<UWindow*>{members[3], members[4], members[0], members[2],
                                                            members[5], members[1]}));
    // Columns: x first.
    EXPECT_EQ(tabOrder(modal, false), (std::vector<UWindow*>{members[3], members[4], members[1], members[0],
                                                             members[2], members[5]}));
    // Wrapping past the last member.
    ASSERT_TRUE(root->setFocusWindow(members[1]));
    // Member 1 is last by rows, so one step forward goes round to member 3, the first.
    EXPECT_EQ(root->moveTabFocus(1), members[3]);
}

} // namespace
} // namespace hv::extension

namespace hv::extension {
namespace {

class TypedText : public InputRouting {
protected:
    TypedText() {
        // Adds a KeyPressed handler on top of the inherited pointer and key handlers. The base
        // fixture has already built the parent classes by the time this constructor runs.
        test::ClassBuilder typing("TypingWindow", windowClass);
        typing.function("KeyPressed")
            .param(PropertyKind::String, "Key")
            .returns(PropertyKind::Bool)
            .code(noting().bytes())
            .build();
        typingClass = typing.build();
        test::ClassBuilder typingModal("TypingModal", modalClass);
        typingModal.function("KeyPressed")
            .param(PropertyKind::String, "Key")
            .returns(PropertyKind::Bool)
            .code(noting().bytes())
            .build();
        typingModalClass = typingModal.build();
    }
    // Who got KeyPressed, in order.
    Events receivers() const {
        Events names;
        // The leading dot in the search keeps RawKeyPressed and VirtualKeyPressed out. The text
        // before the dot in each line is the window's name.
        for (const std::string& line : eventsWith(".KeyPressed("))
            names.push_back(line.substr(0, line.find('.')));
        return names;
    }

    UClass* typingClass = nullptr;
    UClass* typingModalClass = nullptr;
};

TEST_F(TypedText, WithAltHeldOnlyModalWindowsSeeTypedText) {
    UWindow* modal = child(root, 0, 0, 800, 600, typingModalClass);
    UWindow* outer = child(modal, 0, 0, 100, 100, typingClass);
    UWindow* inner = child(outer, 0, 0, 10, 10, typingClass);
    setScriptValueAt(*inner, w::bIsSelectable, uint32_t{1});
    ASSERT_TRUE(root->setFocusWindow(inner));
    fixture.events.clear();
    EXPECT_TRUE(root->charTyped("a"));
    // The character starts at the focus window and climbs through the parents to the modal, since
    // no handler answers.
    EXPECT_EQ(receivers(), (Events{"TypingWindow1", "TypingWindow0", "TypingModal0"}));

    fixture.events.clear();
    guiState().keyDown[18] = 1;
    root->charTyped("a");
    // The same focus and the same tree, but the two plain windows are passed over.
    EXPECT_EQ(receivers(), (Events{"TypingModal0"}));
}

} // namespace
} // namespace hv::extension

namespace hv::extension {
namespace {

TEST_F(InputRouting, TheFocusFollowsTheMouseByTheModalsFocusMode) {
    UWindow* modal = showModal();
    UWindow* left = child(modal, 0, 0, 100, 100);
    UWindow* right = child(modal, 200, 0, 100, 100);
    for (UWindow* window : {left, right})
        setScriptValueAt(*window, w::bIsSelectable, uint32_t{1});
    // Runs one focus mode: the mouse goes over the selectable left window and then out onto the
    // modal, and the pair holds the focus after each step. The focus is cleared first so that one
    // mode's result does not carry over to the next.
    auto followWith = [&](uint8_t mode) {
        setScriptValueAt(*modal, offsets::ModalWindow::focusMode, mode);
        root->setFocusWindow(nullptr);
        root->mouseMoved(10, 10);
        UWindow* overLeft = root->focusWindow();
        root->mouseMoved(150, 10); // out onto the modal, which takes no focus
        return std::pair{overLeft, root->focusWindow()};
    };
    // Mode 1 ignores the mouse, mode 2 takes the focus and keeps it after the mouse leaves, and
    // mode 3 gives it up again.
    EXPECT_EQ(followWith(1), (std::pair<UWindow*, UWindow*>{nullptr, nullptr}));
    EXPECT_EQ(followWith(2), (std::pair<UWindow*, UWindow*>{left, left}));
    EXPECT_EQ(followWith(3), (std::pair<UWindow*, UWindow*>{left, nullptr})); // leaving clears it
}

TEST_F(InputRouting, HostEntriesNeedALiveRootAndAShownModal) {
    float x = -1.0f;
    float y = -1.0f;
    // There is a live root, but no modal is shown yet, so the character is refused.
    EXPECT_FALSE(guiCharInput('a'));
    setGuiScreenSize(1600, 1200); // scale 2
    root->layoutX = 10;
    mouseAt(5, 6);
    ASSERT_TRUE(guiMousePosition(x, y));
    // Root offset and mouse are added before scaling: (10 + 5) * 2 = 30. Vertically the offset is
    // 0, so 6 * 2 = 12.
    EXPECT_EQ(x, 30.0f);
    EXPECT_EQ(y, 12.0f);
    EXPECT_FALSE(guiWantsCursor());
    showModal();
    setScriptValueAt(*root, r::bCursorVisible, uint32_t{1});
    EXPECT_TRUE(guiWantsCursor());
    EXPECT_TRUE(guiCharInput('a'));
    // Something held, so that the shutdown has a key to clear.
    guiState().keyDown[70] = 1;
    shutdownGui();
    EXPECT_EQ(guiState().root, nullptr);
    EXPECT_EQ(guiState().keyDown[70], 0);
    EXPECT_EQ(guiState().visibleModalCount, 0);
    x = -1.0f;
    EXPECT_FALSE(guiMousePosition(x, y));
    // A failed query leaves the caller's variables as they were.
    EXPECT_EQ(x, -1.0f);
    // The screen size is global and not part of resetGui, so a doubled scale would carry over into
    // later tests.
    setGuiScreenSize(800, 600);
}

} // namespace
} // namespace hv::extension

namespace hv::extension {
namespace {

TEST_F(InputRouting, AGrabTakesTheMouseUntilItsHolderLetsGo) {
    UWindow* modal = showModal();
    UWindow* under = child(modal, 0, 0, 100, 100);
    UWindow* holder = child(modal, 200, 50, 100, 100);
    mouseAt(10, 10);
    holder->grabMouse();
    float x = 0.0f;
    float y = 0.0f;
    EXPECT_EQ(root->windowUnderMouse(x, y), holder);
    // The point is given relative to the holder even when it lies outside: 10 - 200 = -190 and 10
    // - 50 = -40.
    EXPECT_EQ(x, -190.0f);
    EXPECT_EQ(y, -40.0f);
    under->ungrabMouse(); // not the holder: the grab stays
    EXPECT_EQ(root->windowUnderMouse(x, y), holder);
    holder->ungrabMouse();
    EXPECT_EQ(root->windowUnderMouse(x, y), under);
}

// The root keeps plain pointers to windows in several places. When a window goes away, the
// matching ones must become null, and those to other windows must stay.
TEST_F(InputRouting, ForgettingAWindowClearsOnlyTheReferencesToIt) {
    UWindow* modal = showModal();
    UWindow* kept = child(modal, 0, 0, 10, 10);
    UWindow* gone = child(modal, 20, 0, 10, 10);
    // Three of the references live in script properties and are reached by slot; lastClickWindow
    // is a C++ member and is checked separately.
    const std::uint64_t slots[] = {r::FocusWindow, r::grabbedWindow, r::lastMouseWindow};
    for (std::uint64_t slot : slots)
        setScriptValueAt<UObject*>(*root, slot, kept);
    root->lastClickWindow = kept;
    root->forgetWindow(gone);
    for (std::uint64_t slot : slots)
        EXPECT_EQ(scriptValueAt<UObject*>(*root, slot), kept);
    EXPECT_EQ(root->lastClickWindow, kept);
    root->forgetWindow(kept);
    for (std::uint64_t slot : slots)
        EXPECT_EQ(scriptValueAt<UObject*>(*root, slot), nullptr);
    EXPECT_EQ(root->lastClickWindow, nullptr);
}

TEST_F(InputRouting, MouseMovesByPixelsOnlyWhileTheCursorShows) {
    setGuiScreenSize(1600, 1200); // scale 2
    mouseAt(100, 100);
    EXPECT_FALSE(root->mouseMovedBy(20, -10)); // no modal shown
    EXPECT_FALSE(guiShowsCursor(root));
    UWindow* modal = showModal();
    // The return value tells that the GUI took the movement, not that the mouse moved.
    EXPECT_TRUE(root->mouseMovedBy(20, -10)); // active, but the cursor is hidden
    EXPECT_EQ(root->mouseX(), 100.0f);
    setScriptValueAt(*root, r::bCursorVisible, uint32_t{1});
    EXPECT_TRUE(guiShowsCursor(root));
    EXPECT_TRUE(root->mouseMovedBy(20, -10));
    // Pixels are divided by the scale of 2: 100 + 20 / 2 = 110, and vertically 100 - 10 / 2 = 95.
    // A negative amount moves up here, the opposite of the vertical input axis.
    EXPECT_EQ(root->mouseX(), 110.0f);
    EXPECT_EQ(root->mouseY(), 95.0f);
    UWindow::setVisibility(modal, false);
    EXPECT_FALSE(guiShowsCursor(root));
    setGuiScreenSize(800, 600);
}

TEST_F(InputRouting, TheTopModalIsTheLastShownModalChildOfTheRoot) {
    EXPECT_TRUE(isTopModal(root)); // none shown: the root
    UWindow* lower = showModal();
    UWindow* upper = showModal();
    // A modal shown later than upper, but as its child; being the newest is not enough, it has to
    // be a direct child of the root.
    UWindow* nested = child(upper, 0, 0, 10, 10, modalClass);
    UWindow* plain = child(upper, 0, 0, 10, 10);
    // A modal without a parent, made as a bare object so that it never joins the window tree.
    auto* loose = anyWindow(newObject(modalClass, findOrCreatePackage(Name("Transient")), Name(), 0x4000));
    ASSERT_NE(loose, nullptr);
    struct Case {
        const UWindow* window;
        bool top;
    };
    // The root was on top while no modal was shown and loses that place now. Null is accepted and
    // is not on top.
    for (const Case& c : {Case{upper, true}, Case{lower, false}, Case{nested, false}, Case{plain, false},
                          Case{root, false}, Case{loose, false}, Case{nullptr, false}})
        EXPECT_EQ(isTopModal(c.window), c.top) << (c.window ? c.window->name.str() : "None");
}

} // namespace
} // namespace hv::extension

namespace hv::extension {
namespace {

TEST_F(InputRouting, APressStopsAtAWindowItsHandlerDestroyed) {
    constexpr uint16_t destroySelfNative = 652; // the window fixture's
    test::ClassBuilder destroying("DestroyingPointer", windowClass);
    // Replaces the inherited handler with one that notes the event and then destroys its own
    // window, without answering.
    destroying.function("MouseButtonPressed")
        .param(PropertyKind::Float, "pointX")
        .param(PropertyKind::Float, "pointY")
        .param(PropertyKind::Byte, "button")
        .param(PropertyKind::Int, "numClicks")
        .returns(PropertyKind::Bool)
        .code(noting().native(destroySelfNative).end().bytes())
        .build();
    UWindow* modal = showModal();
    UWindow* outer = child(modal, 10, 10, 200, 200);
    UWindow* inner = child(outer, 5, 5, 50, 50, destroying.build());
    mouseAt(20, 20);
    fixture.events.clear();
    EXPECT_TRUE(root->mouseButton(1, true)); // unanswered: the GUI is active
    // The object is marked for destruction but still there to be read, so the flag can be checked
    // after the press.
    EXPECT_TRUE(inner->pendingKill);
    // An unanswered press would normally climb to the outer window and the modal. Here it ends
    // with the destroyed window, and neither of them notes it.
    EXPECT_EQ(eventsWith(".MouseButtonPressed("),
              (Events{"DestroyingPointer0.MouseButtonPressed(5, 5, 1, 1)"}));
}

} // namespace
} // namespace hv::extension
