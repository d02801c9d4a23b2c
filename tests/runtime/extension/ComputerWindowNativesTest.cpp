/*
 * Calls the terminal's script natives by number and checks their effect on queue, clock, font and
 * cursor. Arguments go in as bytecode, and one left out takes the native's default. Text and font
 * colour pass through eventQueue and act when the clock reaches them, while a pause or a new font
 * works at once. Some natives are also run on the plain root, which has no terminal state, to
 * check the answer given there.
 */
#include "core/ScriptValues.h"
#include "extension/widgets/ComputerWindowNatives.h"
#include "extension/widgets/UComputerWindow.h"
#include "runtime/extension/WindowNativesFixture.h"
#include "support/ScriptClasses.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <string>

namespace hv::extension {
namespace {

using test::boolArg;
using test::floatArg;
using test::intArg;
using test::stringArg;

test::Bytecode objectArg(const UObject* object) {
    return test::Bytecode().objectConst(object);
}

class ComputerNatives : public test::WindowNativesFixture {
protected:
    ComputerNatives() {
        // The tests call by number, so the numbers must be registered before the first run.
        registerComputerWindowNatives();
        window = dynamic_cast<UComputerWindow*>(
            UWindow::newChild(root, test::scriptClass("Extension.ComputerWindow"), true));
        window->textCols() = 40;
        window->textRows() = 10;
        window->eventTimeInterval() = 1.0f;
        window->throttle() = 1.0f;
    }
    // Reads the whole queue, including events that have run but are not yet compacted away.
    std::string types() const {
        std::string text;
        for (const ComputerEvent& event : window->eventQueue)
            text += event.type == ComputerEventType::NewLine ? '^' : static_cast<char>(event.character);
        return text;
    }

    UComputerWindow* window = nullptr;
};

TEST_F(ComputerNatives, PrintTurnsCaretsIntoTimedNewLines) {
    // With the second argument left out the text gets a closing new line. That makes five timed
    // events, due at 0 to 4, and the next is due at 5.
    runVoid(window, 1987, {stringArg("ab^c")});
    EXPECT_EQ(types(), "ab^c^");
    EXPECT_EQ(window->timeNextEvent(), 5.0f);
    runVoid(window, 1987, {stringArg("d"), boolArg(false)});
    EXPECT_EQ(types(), "ab^c^d");
    window->tick(10.0f);
    EXPECT_EQ(window->textY(), 2);
    EXPECT_EQ(window->textX(), 1);
}

TEST_F(ComputerNatives, TheQueueCountsAsFlushedOnlyWhenEmptyUntilCompaction) {
    EXPECT_TRUE(run<uint32_t>(window, 1994, {}));
    runVoid(window, 1985, {});
    EXPECT_FALSE(run<uint32_t>(window, 1994, {}));
    window->tick(1.0f);
    // The event has run but still lies in the queue, and only an empty queue counts as flushed.
    EXPECT_FALSE(run<uint32_t>(window, 1994, {}));
    // Fills the queue to the compaction count and puts the clock far past every due time, so one
    // pass runs and drops them all.
    window->eventQueue.resize(UComputerWindow::compactionCount);
    window->nextEventIndex = 0;
    window->timeCurrent() = 1e6f;
    window->processEvents();
    EXPECT_TRUE(run<uint32_t>(window, 1994, {}));
    EXPECT_TRUE(run<uint32_t>(root, 1994, {}));
}

TEST_F(ComputerNatives, APauseWithADelayLeavesAGapAndWithoutOneStopsTheClock) {
    runVoid(window, 1995, {floatArg(0.5f)});
    runVoid(window, 1987, {stringArg("a"), boolArg(false)});
    // The delay is no event of its own: it moves the next due time, so a is first in the queue.
    EXPECT_EQ(window->eventQueue[0].time, 0.5f);
    runVoid(window, 1995, {});
    EXPECT_TRUE(run<uint32_t>(window, 1997, {}));
    runVoid(window, 1996, {});
    EXPECT_FALSE(run<uint32_t>(window, 1997, {}));
    // Resuming brings the next due time back to the clock, dropping the lead built up before.
    EXPECT_EQ(window->timeNextEvent(), window->timeCurrent());
}

TEST_F(ComputerNatives, TheFontChangesAtOnceAndItsColourInTurn) {
    UObject* font = test::makeScriptObject("Extension.Window", "FontStandIn");
    // The four colour bytes as one little-endian int: 10, 20, 30, 40.
    window->fontColor() = Color{1, 2, 3, 4};
    // Font and cell size are stored directly, but the colour is queued, so text already waiting
    // keeps its old one.
    runVoid(window, 1973, {objectArg(font), intArg(7), intArg(9), intArg(0x281E140A)});
    EXPECT_EQ(window->textFont(), font);
    EXPECT_EQ(window->fontWidth(), 7);
    EXPECT_EQ(window->fontHeight(), 9);
    EXPECT_EQ(window->fontColor(), (Color{1, 2, 3, 4}));
    window->tick(1.0f);
    EXPECT_EQ(window->fontColor(), (Color{10, 20, 30, 40}));
}

TEST_F(ComputerNatives, GettersAnswerTheirDefaultsOnOtherWindows) {
    EXPECT_EQ(run<float>(root, 1999, {}), 1.0f);
    EXPECT_FALSE(run<uint32_t>(root, 1997, {}));
    runVoid(root, 1977, {objectArg(nullptr)});
    window->fontWidth() = 6;
    // With no size given, the cursor takes the font width of 6 and a height of 2.
    runVoid(window, 1977, {objectArg(root)});
    EXPECT_EQ(scriptValueAt<int32_t>(*window, offsets::ComputerWindow::cursorWidth), 6);
    EXPECT_EQ(scriptValueAt<int32_t>(*window, offsets::ComputerWindow::cursorHeight), 2);
}

} // namespace
} // namespace hv::extension
