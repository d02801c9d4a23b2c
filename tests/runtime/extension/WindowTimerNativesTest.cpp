/*
 * Calls the natives that add (1490) and remove (1491) timers, then inspects the window's timers
 * map and its nextTimerId counter. Both go through run, which loads the arguments, calls the
 * native table entry and checks that the native read its whole parameter list.
 */
#include "core/Frame.h"
#include "extension/ExtensionNatives.h"
#include "extension/UWindow.h"
#include "runtime/extension/WindowFixture.h"
#include "runtime/vm/system/NativeTest.h"
#include "vm/VmGlobals.h"
#include "vm/natives/NativeRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace hv::extension {
namespace {

class WindowTimerNatives : public test::NativeTest {
protected:
    WindowTimerNatives() {
        registerWindowTimerNatives();
        declareNative(1490, PropertyKind::Int);
    }
    // Runs the native on the object with the arguments; the whole parameter list must be read.
    int32_t run(UObject* on, uint16_t native, std::initializer_list<test::Bytecode> args) {
        test::Bytecode code;
        for (const test::Bytecode& arg : args)
            code.append(arg);
        load(code.end());
        // Stays 0 for a native that stores no result, as removeTimer ignores the value.
        int32_t result = 0;
        vmGlobals().natives[native](on, frame, &result);
        // A peeked token of -1 means the code is used up, including the end marker appended above.
        EXPECT_EQ(frame.peekToken(), -1) << "native " << native << " left parameters unread";
        return result;
    }
    int32_t addTimer(UObject* on, std::initializer_list<test::Bytecode> args) { return run(on, 1490, args); }
    void removeTimer(UObject* on, int32_t id) { run(on, 1491, {test::intArg(id)}); }

    test::WindowFixture windows;
    URootWindow* window = windows.makeRoot();
};

TEST_F(WindowTimerNatives, IdsCountFromOneAndAreNeverReused) {
    EXPECT_EQ(
        addTimer(window, {test::floatArg(0.5f), test::boolArg(true), test::intArg(7), test::nameArg("Fire")}),
        1);
    // No function: -1, and the id is not used up.
    EXPECT_EQ(addTimer(window, {test::floatArg(1.0f)}), -1);
    removeTimer(window, 1);
    removeTimer(window, 42); // unknown: nothing
    EXPECT_TRUE(window->timers.empty());
    // The second and third arguments are skipped, so loop and client data fall back to 0. The id
    // is 2 although timer 1 is gone and an add failed in between.
    EXPECT_EQ(addTimer(window, {test::floatArg(2.0f), test::Bytecode().nothing(), test::Bytecode().nothing(),
                                test::nameArg("Other")}),
              2);
    ASSERT_EQ(window->timers.count(2), 1u);
    const WindowTimer& timer = window->timers.at(2);
    EXPECT_EQ(timer.function, Name("Other"));
    EXPECT_EQ(timer.interval, 2.0f);
    // A new timer starts with its full interval still to run.
    EXPECT_EQ(timer.remaining, 2.0f);
    EXPECT_EQ(timer.loop, 0);
    EXPECT_EQ(timer.clientData, 0);

    // Not a window: -1.
    EXPECT_EQ(
        addTimer(thing, {test::floatArg(1.0f), test::boolArg(false), test::intArg(0), test::nameArg("Fire")}),
        -1);
}

TEST_F(WindowTimerNatives, TheIdCounterStopsAtItsLargestValue) {
    // The counter hands out INT32_MAX - 1 and then stands at INT32_MAX, which is refused with -1.
    // The repeated call shows that it stays there instead of overflowing.
    window->nextTimerId = INT32_MAX - 1;
    const auto add = [&] {
        return addTimer(window, {test::floatArg(1.0f), test::Bytecode().nothing(), test::Bytecode().nothing(),
                                 test::nameArg("Fire")});
    };
    EXPECT_EQ(add(), INT32_MAX - 1);
    EXPECT_EQ(add(), -1);
    EXPECT_EQ(add(), -1);
    // The refused calls must not leave entries in the map.
    EXPECT_EQ(window->timers.size(), 1u);
}

} // namespace
} // namespace hv::extension
