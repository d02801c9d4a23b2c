/*
 * Drives a script-subclassed terminal with hand-fed ticks and checks how its clock, event queue,
 * pauses, fades and script calls interact. print() queues characters with due times, tick() moves
 * timeCurrent by real seconds times the throttle, and processEvents() runs what is due into
 * displayItems, which shown() reads back. ComputerPause adds the pawn and level through which a
 * game pause is seen. Script calls from the terminal and its parent land in the one list
 * fixture.events, so their order there is the order of the calls.
 */
#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "extension/UWindow.h"
#include "extension/widgets/UComputerWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "support/Bytecode.h"
#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv::extension {
namespace {

using Events = std::vector<std::string>;
namespace cw = offsets::ComputerWindow;

// A class under `super` whose ComputerStart and ComputerFadeOutCompleted are noted and answer `answer`.
UClass* terminalEventsClass(const char* name, UClass* super, bool answer) {
    // Each function notes its call before it returns the constant, so an entry in the events
    // proves the call whatever the answer.
    test::ClassBuilder cls(name, super);
    for (const char* event : {"ComputerStart", "ComputerFadeOutCompleted"})
        cls.function(event)
            .returns(PropertyKind::Bool)
            .code(test::Bytecode()
                      .native(test::WindowFixture::noteEventNative)
                      .end()
                      .op(token::Return)
                      .op(answer ? token::True : token::False)
                      .bytes())
            .build();
    return cls.build();
}

// A terminal (class "Term", answering true) under a window "Mid" (answering true) under the root, with a
// 40 by 4 grid and one clock second between characters.
class ComputerClock : public ::testing::Test {
protected:
    ComputerClock() {
        UWindow* mid = UWindow::newChild(root, terminalEventsClass("Mid", fixture.plainClass, true), true);
        mid->name = Name("Mid");
        window = dynamic_cast<UComputerWindow*>(UWindow::newChild(
            mid, terminalEventsClass("Term", test::scriptClass("Extension.ComputerWindow"), true), true));
        window->name = Name("Term");
        window->textCols() = 40;
        window->textRows() = 4;
        window->eventTimeInterval() = 1.0f;
        window->throttle() = 1.0f;
        // With the request cleared and the events emptied, ComputerStart is noted only after a
        // test arms it.
        setScriptValueAt(*window, cw::bInvokeComputerStart, uint32_t{0});
        fixture.events.clear();
    }
    void print(const std::string& text) {
        for (char ch : text) {
            ComputerEvent event;
            event.character = static_cast<uint8_t>(ch);
            // Passing true gives the character the current timeNextEvent as due time and then
            // moves that on by eventTimeInterval; with false the next event would share the same
            // time.
            window->enqueueEvent(event, true);
        }
    }
    std::string shown() const {
        std::string text;
        for (const ComputerEvent& item : window->displayItems)
            text += static_cast<char>(item.character);
        return text;
    }
    bool flag(std::uint64_t offset) const { return scriptBoolAt(*window, offset); }
    void setFlag(std::uint64_t offset, bool value) { setScriptValueAt(*window, offset, uint32_t{value}); }

    // Must be declared before root, whose initializer uses it: members are initialized in order of
    // declaration.
    test::WindowFixture fixture;
    URootWindow* root = fixture.makeRoot();
    UComputerWindow* window = nullptr;
};

// The due test is strict: A, due at 2.0, stays queued while the clock reads 2.0 and runs once it
// reads 2.5.
TEST_F(ComputerClock, AnEventDueExactlyNowWaitsForTheNextTick) {
    window->timeCurrent() = 2.0f;
    window->timeLastEvent() = 2.0f;
    window->timeNextEvent() = 2.0f;
    print("A");
    window->processEvents();
    EXPECT_EQ(shown(), "");
    window->tick(0.5f);
    EXPECT_EQ(shown(), "A");
}

// An idle tick moves timeNextEvent along with the clock; without that, text queued after a silence
// would be overdue and appear all at once. In the first round the clock goes to 5, A is due at 6
// and B at 7, and the ticks lead to 6, 6.5, 7 and 7.25.
TEST_F(ComputerClock, AfterIdlingCharactersFollowTheRebasedClockAtTheThrottle) {
    for (float throttle : {1.0f, 2.0f}) {
        SCOPED_TRACE(throttle);
        window->throttle() = throttle;
        // The clock is not reset: the second round starts at 7.25, idles to 17.25 and has A due at
        // 18.25.
        window->displayItems.clear();
        window->tick(5.0f); // idle: timeNextEvent becomes one interval past the clock
        EXPECT_EQ(window->timeNextEvent(), window->timeCurrent() + 1.0f);
        print("AB");
        // Real seconds scaled by the throttle: each character is due one clock second after the last.
        window->tick(1.0f / throttle);
        EXPECT_EQ(shown(), "");
        window->tick(0.5f / throttle);
        EXPECT_EQ(shown(), "A");
        window->tick(0.5f / throttle);
        EXPECT_EQ(shown(), "A");
        window->tick(0.25f / throttle);
        EXPECT_EQ(shown(), "AB");
    }
}

TEST_F(ComputerClock, AColourChangeTakesEffectFromTheNextCharacter) {
    window->fontColor() = Color{255, 255, 255, 255};
    print("A");
    ComputerEvent red;
    red.type = ComputerEventType::SetColor;
    red.color = {200, 0, 0, 255};
    // The untimed colour event waits behind A and takes no interval of its own, so it runs at B's
    // due time, just before B.
    window->enqueueEvent(red, false);
    print("B");
    window->tick(10.0f);
    ASSERT_EQ(shown(), "AB");
    EXPECT_EQ(window->displayItems[0].color, (Color{255, 255, 255, 255}));
    EXPECT_EQ(window->displayItems[1].color, (Color{200, 0, 0, 255}));
}

TEST_F(ComputerClock, TheQueueIsCompactedWhen4096EventsHaveRun) {
    // Untimed events leave timeNextEvent alone, so these are all due at 0 and run in one pass at
    // clock 1, while Z, put off to 100, must survive.
    for (int i = 0; i < 4096; ++i) {
        ComputerEvent nothing;
        nothing.type = 8;
        window->enqueueEvent(nothing, false);
    }
    window->timeNextEvent() = 100.0f;
    print("Z");
    window->timeCurrent() = 1.0f;
    window->processEvents();
    // The index goes back to 0 along with the dropped events; left at 4096 it would point past Z.
    EXPECT_EQ(window->nextEventIndex, 0u);
    ASSERT_EQ(window->eventQueue.size(), 1u);
    EXPECT_EQ(window->eventQueue[0].character, 'Z');
}

TEST_F(ComputerClock, IgnoringTheTickStopsEverythingButTheWindowTick) {
    // A start request, a fast blink and a due character are all armed, so each would leave a trace
    // if the tick went on.
    setFlag(cw::bIgnoreTick, true);
    setFlag(cw::bInvokeComputerStart, true);
    window->cursorBlinkSpeed() = 0.1f;
    print("A");
    window->tick(5.0f);
    EXPECT_EQ(shown(), "");
    EXPECT_EQ(window->timeCurrent(), 0.0f);
    EXPECT_EQ(window->cursorNextEvent(), 0.0f);
    EXPECT_EQ(fixture.events, Events{});
}

TEST_F(ComputerClock, ComputerStartGoesUpTheChainUntilAnswered) {
    // Showing the window only arms the request; the next tick makes the call.
    window->visibilityChanged(true);
    EXPECT_TRUE(flag(cw::bInvokeComputerStart));
    window->tick(0.1f);
    // Term answers true, so Mid, which would note the call too, is not asked.
    EXPECT_EQ(fixture.events, Events{"Term.ComputerStart()"});
    EXPECT_TRUE(flag(cw::bComputerStartInvoked));
    // Once the start has been made, showing the window again does not arm it.
    window->visibilityChanged(true);
    EXPECT_FALSE(flag(cw::bInvokeComputerStart));
}

// Builds the path root, parentPawn, Level, Pauser by which a game pause is found, and gives blink
// and fade-in one second to go so that a held timer can be told from a moving one.
class ComputerPause : public ComputerClock {
protected:
    ComputerPause() {
        pawn = test::makeScriptObject("Engine.PlayerPawn", "Player");
        level = test::makeScriptObject("Engine.LevelInfo", "Level");
        setScriptValueAt(*pawn, offsets::Actor::Level, level);
        setScriptValueAt(*root, offsets::RootWindow::parentPawn, pawn);
        window->cursorBlinkSpeed() = 1.0f;
        window->cursorNextEvent() = 1.0f;
        window->fadeSpeed() = 1.0f;
        window->displayItems.push_back(ComputerEvent{});
        // On a displayed item, time holds the fade-in seconds left and no longer a due time.
        window->displayItems[0].time = 1.0f;
    }
    // Writes the property in place, so the offset must be that of a live std::string in the
    // level's property block.
    void setPauser(const char* pauser) {
        *reinterpret_cast<std::string*>(level->propertyBlock + offsets::LevelInfo::Pauser) = pauser;
    }
    UObject* pawn = nullptr;
    UObject* level = nullptr;
};

// A game pause sets bPauseProcessing itself and also holds blink and fade-in, which a script pause
// lets run.
TEST_F(ComputerPause, AGamePauseStopsBlinkAndFadeInButStillStarts) {
    setPauser("Someone");
    setFlag(cw::bInvokeComputerStart, true);
    print("A");
    window->tick(0.5f);
    EXPECT_TRUE(flag(cw::bGamePaused));
    EXPECT_TRUE(flag(cw::bPauseProcessing));
    EXPECT_EQ(fixture.events, Events{"Term.ComputerStart()"});
    EXPECT_EQ(window->cursorNextEvent(), 1.0f);
    EXPECT_EQ(window->displayItems[0].time, 1.0f);
    EXPECT_EQ(window->timeCurrent(), 0.0f);

    // The script pauses too; the resuming game ends both.
    setFlag(cw::bPauseProcessing, true);
    setPauser("");
    window->tick(0.5f);
    EXPECT_FALSE(flag(cw::bGamePaused));
    EXPECT_FALSE(flag(cw::bPauseProcessing));
    // The tick that notices the resume already counts in full towards the clock.
    EXPECT_EQ(window->timeCurrent(), 0.5f);
}

TEST_F(ComputerPause, AScriptPauseAloneStopsOnlyTheClock) {
    // No game pause came before, so there is no resume that would clear the script's flag.
    setFlag(cw::bPauseProcessing, true);
    window->fadeOutStart() = 2.0f;
    window->fadeOutTimer() = 2.0f;
    window->tick(0.5f);
    EXPECT_EQ(window->cursorNextEvent(), 0.5f);
    EXPECT_EQ(window->displayItems[0].time, 0.5f);
    EXPECT_EQ(window->timeCurrent(), 0.0f);
    // The fade-out timer is held together with the clock, while blink and fade-in each lost their
    // 0.5.
    EXPECT_EQ(window->fadeOutTimer(), 2.0f);
}

TEST_F(ComputerPause, WithoutAPawnTheGameNeverCountsAsPaused) {
    setPauser("Someone");
    // The level still names a pauser; without the pawn it is not reached.
    setScriptValueAt(*root, offsets::RootWindow::parentPawn, static_cast<UObject*>(nullptr));
    window->tick(0.5f);
    EXPECT_FALSE(flag(cw::bGamePaused));
    EXPECT_EQ(window->timeCurrent(), 0.5f);
}

TEST_F(ComputerClock, AFadeOutCountsDownFromItsOwnTickAndTellsEveryAncestor) {
    ComputerEvent fade;
    fade.type = ComputerEventType::FadeOut;
    fade.duration = 2.0f;
    window->enqueueEvent(fade, false);
    window->tick(0.5f);
    // The tick that runs the FadeOut event also takes off its own half second, so 2.0 is already
    // 1.5 and completion comes on the fourth tick.
    EXPECT_EQ(window->fadeOutTimer(), 1.5f);
    window->tick(0.5f);
    window->tick(0.5f);
    EXPECT_EQ(fixture.events, Events{});
    window->tick(0.5f);
    // Unlike with ComputerStart, Term's true answer does not end the call: Mid is told as well,
    // child before parent.
    EXPECT_EQ(fixture.events, (Events{"Term.ComputerFadeOutCompleted()", "Mid.ComputerFadeOutCompleted()"}));
}

TEST_F(ComputerClock, ThePreferredSizeIsTheGridWithoutOverflow) {
    window->fontWidth() = 8;
    window->fontHeight() = 16;
    float width = 0.0f;
    float height = 0.0f;
    window->parentRequestedPreferredSize(false, width, false, height);
    EXPECT_EQ(width, 320.0f);
    EXPECT_EQ(height, 64.0f);
    window->textCols() = 1 << 20;
    window->fontWidth() = 1 << 20;
    window->parentRequestedPreferredSize(false, width, true, height);
    // 2^20 columns of 2^20 units make 2^40, more than an int holds, so the product stops at
    // INT_MAX, which as a float rounds to 2^31.
    EXPECT_EQ(width, 2147483647.0f);
    EXPECT_EQ(height, 64.0f);
}

} // namespace
} // namespace hv::extension
