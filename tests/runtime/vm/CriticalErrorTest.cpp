// Runaway loops and failed assertions through the critical-error handler: a handler that returns, an
// empty one (which throws), and the default one (which ends the process).

#include "ScriptTest.h"

#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/interpreter/FrameOperations.h"

#include <functional>
#include <vector>

namespace hv::test {
namespace {

std::vector<std::string> messages;

class CriticalError : public ScriptTest {
protected:
    void recordCriticalErrors() {
        messages.clear();
        vm::setCriticalHandler([](const std::string& message) { messages.push_back(message); });
    }
    void throwOnCriticalErrors() { vm::setCriticalHandler(nullptr); }

    // Two jumps, each to the next statement, then Count = 1.
    Bytecode twoJumpsThenCount() {
        Bytecode code;
        code.op(token::Jump).u16(3).op(token::Jump).u16(6);
        code.let().local(local("Count")).intConst(1);
        return code;
    }

    Bytecode failedAssertThenCount() {
        Bytecode code;
        code.op(token::Assert).u16(42).boolConst(false);
        code.let().local(local("Count")).intConst(1);
        return code;
    }
};

TEST_F(CriticalError, TheJumpPastTheLimitIsReportedAndALoopThatReturnsGoesOn) {
    recordCriticalErrors();
    load(twoJumpsThenCount());
    vmGlobals().runawayCount = 9999999;
    {
        CurrentFrameScope nested(&frame); // not a call from native code: the counter is not set back
        runToEnd(frame);
    }
    EXPECT_EQ(messages,
              std::vector<std::string>{"Thing Test.Thing0 (Function Test.Thing.Run:0004) Runaway loop "
                                       "detected (over 10000000 iterations)"});
    EXPECT_EQ(vmGlobals().runawayCount, 0);
    EXPECT_EQ(localValue<int32_t>("Count"), 1);
}

TEST_F(CriticalError, AnEmptyHandlerMakesTheRunawayJumpThrow) {
    throwOnCriticalErrors();
    load(twoJumpsThenCount());
    vmGlobals().runawayCount = 9999999;
    {
        CurrentFrameScope nested(&frame);
        EXPECT_THROW(runToEnd(frame), std::bad_function_call);
    }
    EXPECT_EQ(vmGlobals().runawayCount, 0);
    EXPECT_EQ(localValue<int32_t>("Count"), 0);
    EXPECT_EQ(vmGlobals().currentFrame, nullptr);
}

TEST_F(CriticalError, EachCallFromNativeCodeStartsTheRunawayCountAgain) {
    recordCriticalErrors();
    load(twoJumpsThenCount());
    vmGlobals().runawayCount = 9999999;
    runToEnd(frame);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(vmGlobals().runawayCount, 2);

    // A script call made while script code runs keeps counting.
    Frame outer;
    CurrentFrameScope running(&outer);
    vmGlobals().runawayCount = 9999999;
    runToEnd(load(twoJumpsThenCount()));
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CriticalError, AFailedAssertionIsCountedAndExecutionGoesOn) {
    recordCriticalErrors();
    run(failedAssertThenCount());
    EXPECT_EQ(messages, std::vector<std::string>{"Thing Test.Thing0 (Function Test.Thing.Run:0004) Assertion "
                                                 "failed, line 42"});
    EXPECT_EQ(vm::assertionFailures(), 1);
    EXPECT_EQ(localValue<int32_t>("Count"), 1);

    run(Bytecode().op(token::Assert).u16(43).boolConst(true));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(vm::assertionFailures(), 1);
}

TEST_F(CriticalError, AnEmptyHandlerMakesAFailedAssertionThrow) {
    throwOnCriticalErrors();
    EXPECT_THROW(run(failedAssertThenCount()), std::bad_function_call);
    EXPECT_EQ(vm::assertionFailures(), 1);
    EXPECT_EQ(localValue<int32_t>("Count"), 0);
}

TEST_F(CriticalError, TheDefaultHandlerEndsTheProcess) {
    EXPECT_EXIT(
        run(failedAssertThenCount()), ::testing::ExitedWithCode(1),
        "Critical Error: Thing Test.Thing0 \\(Function Test.Thing.Run:0004\\) Assertion failed, line 42\n");
    load(twoJumpsThenCount());
    vmGlobals().runawayCount = 9999999;
    CurrentFrameScope nested(&frame);
    EXPECT_EXIT(runToEnd(frame), ::testing::ExitedWithCode(1), "Critical Error: .* Runaway loop detected");
}

TEST(CriticalHandler, ReplacingReturnsThePreviousHandler) {
    std::string seen;
    vm::CriticalHandler first = vm::setCriticalHandler([&](const std::string& m) { seen = "first " + m; });
    ASSERT_TRUE(first); // the default
    vm::CriticalHandler previous =
        vm::setCriticalHandler([&](const std::string& m) { seen = "second " + m; });
    previous("x");
    EXPECT_EQ(seen, "first x");
    vm::raiseCriticalError("unchanged text");
    EXPECT_EQ(seen, "second unchanged text");
    vm::setCriticalHandler(nullptr);
    EXPECT_THROW(vm::raiseCriticalError("y"), std::bad_function_call);
}

} // namespace
} // namespace hv::test
