/*
 * Advances windows by calling tick directly and checks which timers fire, in what order, how much
 * time they have left, and when the focus is handed out. Script functions built here call a noting
 * native, which records strings such as "Timed.Fire(7)" in the fixture's events. Ticking the root
 * also ticks its children, and a window's script Tick runs before its timers are counted down.
 */
#include "core/Frame.h"
#include "core/ScriptValues.h"
#include "core/UProperty.h"
#include "extension/GuiState.h"
#include "extension/UWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/natives/NativeRegistry.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Events = std::vector<std::string>;
namespace o = offsets::Window;

class WindowTick : public ::testing::Test {
protected:
    WindowTick() {
        test::ClassBuilder timed("TimedWindow", fixture.plainClass);
        timed.function("Fire")
            .param(PropertyKind::Int, "ClientData")
            .code(test::Bytecode().native(test::WindowFixture::noteEventNative).end().bytes())
            .build();
        window = UWindow::newChild(root, timed.build(), false); // hidden windows tick too
        // The name becomes part of the recorded events, so it is fixed here for the expected
        // strings.
        window->name = Name("Timed");
        // Drops whatever was recorded during setup, so later comparisons see only events from
        // ticks.
        fixture.events.clear();
    }
    // Writes the timer under the given id without moving nextTimerId. The last field is the time
    // remaining, which starts at the full interval.
    void addTimer(int32_t id, float interval, bool loop, int32_t data) {
        window->timers[id] = {Name("Fire"), interval, uint8_t{loop}, data, interval};
    }

    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();
    UWindow* window = nullptr;
};

TEST_F(WindowTick, DueTimersFireInIdOrderAndLoopsStayDueAtMostOnce) {
    addTimer(1, 0.0f, true, 7); // no interval: once, loop or not
    addTimer(2, 1.0f, true, 8);
    addTimer(3, 0.2f, false, 9);
    // Timer 1 is due at once and timer 3 after 0.2, so both fire and are removed. Timer 2 goes
    // from 1.0 to 0.5 and is the one left.
    root->tick(0.5f);
    EXPECT_EQ(fixture.events, (Events{"Timed.Fire(7)", "Timed.Fire(9)"}));
    EXPECT_EQ(window->timers.size(), 1u);
    fixture.events.clear();
    root->tick(2.5f); // overshoots two intervals: fires once, due again next tick
    EXPECT_EQ(fixture.events, (Events{"Timed.Fire(8)"}));
    // 0.5 - 2.5 leaves -2.0, and one interval added gives -1.0. That is still overdue, so the
    // remainder is held at 0 instead of storing up missed firings.
    EXPECT_EQ(window->timers[2].remaining, 0.0f);
}

TEST_F(WindowTick, ALoopCarriesWhatItOvershot) {
    addTimer(1, 1.0f, true, 1);
    // The time left runs 1.0, 0.6, 0.2, -0.2. The third tick fires the timer, and adding the
    // interval to the overshoot leaves 0.8.
    for (int tick = 0; tick < 3; ++tick)
        window->tick(0.4f);
    EXPECT_EQ(fixture.events, (Events{"Timed.Fire(1)"}));
    EXPECT_FLOAT_EQ(window->timers[1].remaining, 0.8f);
}

constexpr uint16_t addFireTimerNative = 660;

// Adds a "Fire" timer of 0.1 s to the window, its client data the id it gets.
void addFireTimer(UObject* object, Frame& frame, void*) {
    frame.endParameters();
    auto* window = dynamic_cast<UWindow*>(object);
    // Ids come from the window's own counter, so the number in a recorded Fire event tells which
    // added timer fired.
    const int32_t id = window->nextTimerId++;
    window->timers[id] = {Name("Fire"), 0.1f, 0, id, 0.1f};
}

TEST_F(WindowTick, ATimerAddedByTickIsCountedDownAtOnceButNotOneAddedByATimer) {
    registerNative(addFireTimerNative, addFireTimer);
    // Derives from the TimedWindow class, so the new windows inherit the Fire function that the
    // added timers name.
    test::ClassBuilder adding("AddingWindow", window->objectClass);
    adding.function("Tick")
        .param(PropertyKind::Float, "deltaTime")
        .code(test::Bytecode().native(addFireTimerNative).end().bytes())
        .build();
    adding.function("Spawn")
        .param(PropertyKind::Int, "ClientData")
        .code(test::Bytecode().native(addFireTimerNative).end().bytes())
        .build();
    UWindow* ticking = UWindow::newChild(root, adding.build(), false);
    ticking->name = Name("Ticking");
    // Lets this window run its script Tick. The spawning window below is not given the flag, so it
    // gains a timer only through its Spawn timer.
    setScriptValueAt(*ticking, o::bTickEnabled, uint32_t{1});
    fixture.events.clear();
    root->tick(0.5f);
    // Tick adds timer 1 with 0.1 left, and the same 0.5 second tick then counts it down and fires
    // it.
    EXPECT_EQ(fixture.events, (Events{"Ticking.Fire(1)"}));

    UWindow* spawning = UWindow::newChild(root, adding.get(), false);
    spawning->name = Name("Spawning");
    // Spawn takes id 1, so the Fire timer it creates gets id 2.
    spawning->timers[spawning->nextTimerId++] = {Name("Spawn"), 0.1f, 0, 0, 0.1f};
    fixture.events.clear();
    root->tick(0.5f);
    EXPECT_EQ(fixture.events, (Events{"Ticking.Fire(2)"})); // Spawning's new timer waits a tick
    // Spawn fired once and was removed. The timer left is the new one, still with its full 0.1
    // because it was added during the countdown.
    ASSERT_EQ(spawning->timers.size(), 1u);
    EXPECT_EQ(spawning->timers.begin()->second.remaining, 0.1f);
    fixture.events.clear();
    root->tick(0.5f);
    EXPECT_EQ(fixture.events, (Events{"Ticking.Fire(3)", "Spawning.Fire(2)"}));
}

TEST_F(WindowTick, AGuiWithoutFocusIsLaidOutAndFocusedFirst) {
    UWindow* modal = UWindow::newChild(root, test::scriptClass("Extension.ModalWindow"), true);
    UWindow* member = UWindow::newChild(modal, fixture.plainClass, false);
    setScriptValueAt(*member, o::bIsVisible, uint32_t{1});
    setScriptValueAt(*member, o::bIsSelectable, uint32_t{1});
    // With mode 3 the tick neither lays the modal out nor gives its member the focus, so
    // needsReady stays 1. Mode 2 below allows both.
    setScriptValueAt(*modal, offsets::ModalWindow::focusMode, uint8_t{3});
    root->tick(0.1f);
    EXPECT_EQ(root->focusWindow(), nullptr);
    EXPECT_EQ(modal->needsReady, 1);
    setScriptValueAt(*modal, offsets::ModalWindow::focusMode, uint8_t{2});
    root->tick(0.1f);
    EXPECT_EQ(root->focusWindow(), member);
    EXPECT_EQ(modal->needsReady, 0); // laid out

    // The modal's preferred window first, when it can take the focus.
    UWindow* preferred = UWindow::newChild(modal, fixture.plainClass, false);
    setScriptValueAt(*preferred, o::bIsVisible, uint32_t{1});
    setScriptValueAt(*preferred, o::bIsSelectable, uint32_t{1});
    // The focus is handed out when no window has it, so it is cleared to make the next tick choose
    // again.
    root->setFocusWindow(nullptr);
    setScriptValueAt<UObject*>(*modal, offsets::ModalWindow::preferredFocus, preferred);
    root->tick(0.1f);
    EXPECT_EQ(root->focusWindow(), preferred);
    // The count is global and the modal was created shown, so it is reset for the tests that
    // follow.
    guiState().visibleModalCount = 0;
}

} // namespace
} // namespace hv::extension
