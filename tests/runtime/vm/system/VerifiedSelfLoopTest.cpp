// Loops of no other statement than their step (`for (I = 0; I < N; ++I) {}`, `do I++; until (I >= N)`): the
// verified way runs their rounds without a dispatch, and must leave the counter, the runaway count and the
// runaway error where the checked way leaves them.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/natives/NativeRegistry.h"

#include <climits>
#include <cmath>
#include <stdexcept>
#include <string>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t intSubtractAssign = 162;
constexpr uint16_t intPostIncrement = 165;
constexpr uint16_t intPostDecrement = 166;
constexpr uint16_t floatGreater = 177;
constexpr uint16_t floatLessEqual = 178;
constexpr uint16_t floatGreaterEqual = 179;
constexpr uint16_t floatAddAssign = 184;
constexpr uint16_t floatSubtractAssign = 185;
constexpr int32_t runawayLimit = 10000000;

enum By { ByNothing, ByConstant, ByLocal };
// The bound: N, a constant, a constant on the left, or an operator: N - 1, or N - I, which the step changes.
enum Against { AgainstN, AgainstConstant, ConstantFirst, AgainstNLess1, AgainstNLessI };

struct Loop {
    const char* name;
    bool floatCounter; // F, compared with float(N) or a float constant; else I
    bool until;        // do <step> until (<test>); else for (; <test>; <step>) {}
    uint16_t compare;
    Against against;
    float from;
    uint16_t step;
    By by;
    float amount; // the constant, or what the local K (int) or G (float) holds
    int32_t n;
    bool body = false; // ++S before the step: the loop is no longer one statement
};

class VerifiedSelfLoop : public BothWaysTest {
protected:
    VerifiedSelfLoop() {
        for (uint16_t native : {intSubtract, intLess, intGreater, intLessEqual, intGreaterEqual, intEqual, intNotEqual,
                                intAddAssign, intSubtractAssign, intPreIncrement, intPreDecrement, intPostIncrement,
                                intPostDecrement})
            declareNative(native, K::Int);
        for (uint16_t native : {floatLess, floatGreater, floatLessEqual, floatGreaterEqual, floatAddAssign,
                                floatSubtractAssign})
            declareNative(native, K::Float);
    }

    // int Count(int N) { K = amount; G = amount; <counter> = from; <the loop>; return <counter>; }, the float
    // counter returned as an int. `stepAt`: the offset of the step.
    UFunction* build(const Loop& c, size_t& stepAt) {
        FunctionBuilder builder(thingClass, "Count");
        builder.param(K::Int, "N").local(K::Int, "I").local(K::Float, "F").local(K::Int, "K").local(K::Float, "G");
        builder.local(K::Int, "S").returns(K::Int);
        UFunction* count = builder.build();
        const auto local = [&](const char* name) { return count->findProperty(Name(name)); };
        const UProperty* counter = local(c.floatCounter ? "F" : "I");
        Bytecode code;
        code.let().local(local("K")).intConst(static_cast<int32_t>(c.amount));
        code.let().local(local("G")).floatConst(c.amount);
        code.let().local(counter);
        if (c.floatCounter)
            code.floatConst(c.from);
        else
            code.intConst(static_cast<int32_t>(c.from));
        const auto bound = [&] {
            if (c.against == AgainstNLess1)
                code.native(intSubtract).local(local("N")).intConst(1).end();
            else if (c.against == AgainstNLessI)
                code.native(intSubtract).local(local("N")).local(counter).end();
            else if (c.against == AgainstN && c.floatCounter)
                code.op(intToFloat).local(local("N"));
            else if (c.against == AgainstN)
                code.local(local("N"));
            else if (c.floatCounter)
                code.floatConst(static_cast<float>(c.n));
            else
                code.intConst(c.n);
        };
        const auto test = [&] {
            code.native(c.compare);
            if (c.against == ConstantFirst) {
                bound();
                code.local(counter);
            } else {
                code.local(counter);
                bound();
            }
            code.end();
        };
        const auto top = static_cast<uint16_t>(code.bytes().size());
        size_t exit = 0;
        if (!c.until) {
            code.op(token::JumpIfNot);
            exit = code.bytes().size();
            code.u16(0);
            test();
        }
        if (c.body)
            code.native(intPreIncrement).local(local("S")).end();
        stepAt = code.bytes().size();
        code.native(c.step).local(counter);
        if (c.by == ByLocal)
            code.local(local(c.floatCounter ? "G" : "K"));
        else if (c.by == ByConstant && c.floatCounter)
            code.floatConst(c.amount);
        else if (c.by == ByConstant)
            code.intConst(static_cast<int32_t>(c.amount));
        code.end();
        if (c.until) {
            code.op(token::JumpIfNot).u16(top);
            test();
        } else {
            code.op(token::Jump).u16(top);
        }
        const auto end = static_cast<uint16_t>(code.bytes().size());
        code.op(token::Return);
        if (c.floatCounter)
            code.op(floatToInt);
        code.local(counter);
        count->code = code.bytes();
        if (exit) {
            count->code[exit] = static_cast<uint8_t>(end);
            count->code[exit + 1] = static_cast<uint8_t>(end >> 8);
        }
        return count;
    }

    struct Ends {
        Outcome outcome;
        int32_t runawayCount = 0;
    };

    // The call on both ways from the same runaway count, which must leave the same ends.
    Ends both(UFunction* function, int32_t n, int32_t runawayCount = 0) {
        Ends ends[2];
        for (int verified = 0; verified < 2; ++verified) {
            vmGlobals().runawayCount = runawayCount;
            ends[verified].outcome = runCall(function, n, verified != 0);
            ends[verified].runawayCount = vmGlobals().runawayCount;
        }
        EXPECT_EQ(ends[1].outcome, ends[0].outcome);
        EXPECT_EQ(ends[1].runawayCount, ends[0].runawayCount);
        return ends[1];
    }
};

// Every comparison, step and form, on int and float counters, at the edges of the int range (the step wraps),
// against locals, constants and operators of those: the counter's last value and the jumps counted (each test,
// and each jump back of a `for`) worked out by hand. The last loops have a statement besides their step.
TEST_F(VerifiedSelfLoop, EveryShapeEndsWhereTheCheckedWayEnds) {
    struct Case {
        Loop loop;
        int32_t value, jumps;
    };
    constexpr float intMax = INT32_MAX;
    const Case cases[] = {
        {{"I < N, ++I", false, false, intLess, AgainstN, 0, intPreIncrement, ByNothing, 0, 5}, 5, 11},
        {{"I < N, none", false, false, intLess, AgainstN, 0, intPreIncrement, ByNothing, 0, 0}, 0, 1},
        {{"I <= 4, I++", false, false, intLessEqual, AgainstConstant, 0, intPostIncrement, ByNothing, 0, 4}, 5, 11},
        {{"I >= N, I--", false, false, intGreaterEqual, AgainstN, 9, intPostDecrement, ByNothing, 0, 5}, 4, 11},
        {{"I > 0, --I", false, false, intGreater, AgainstConstant, 3, intPreDecrement, ByNothing, 0, 0}, 0, 7},
        {{"5 > I, ++I", false, false, intGreater, ConstantFirst, 0, intPreIncrement, ByNothing, 0, 5}, 5, 11},
        {{"I != N, I += 64 past the top", false, false, intNotEqual, AgainstN, intMax - 127, intAddAssign, ByConstant,
          64, INT32_MIN + 64},
         INT32_MIN + 64, 7},
        {{"I < N, I += K", false, false, intLess, AgainstN, 0, intAddAssign, ByLocal, 3, 10}, 12, 9},
        {{"I > N, I -= K", false, false, intGreater, AgainstN, 9, intSubtractAssign, ByLocal, 2, 0}, -1, 11},
        {{"F < N, F += 0.5", true, false, floatLess, AgainstN, 0, floatAddAssign, ByConstant, 0.5f, 3}, 3, 13},
        {{"F > N, F -= G", true, false, floatGreater, AgainstN, 10, floatSubtractAssign, ByLocal, 2.5f, 0}, 0, 9},
        {{"F <= 2.0, F += G", true, false, floatLessEqual, AgainstConstant, 0, floatAddAssign, ByLocal, 1, 2}, 3, 7},
        {{"2.0 > F, F += G", true, false, floatGreater, ConstantFirst, 0, floatAddAssign, ByLocal, 0.5f, 2}, 2, 9},
        {{"1.0 < F, F -= 0.75", true, false, floatLess, ConstantFirst, 3, floatSubtractAssign, ByConstant, 0.75f, 1}, 0, 7},
        {{"until I >= N, I++", false, true, intGreaterEqual, AgainstN, 0, intPostIncrement, ByNothing, 0, 5}, 5, 5},
        {{"until I == N, I += 2", false, true, intEqual, AgainstN, 0, intAddAssign, ByConstant, 2, 6}, 6, 3},
        {{"until F >= N, F += G", true, true, floatGreaterEqual, AgainstN, 0, floatAddAssign, ByLocal, 0.25f, 1}, 1, 4},
        {{"until 0 > I, --I", false, true, intGreater, ConstantFirst, 2, intPreDecrement, ByNothing, 0, 0}, -1, 3},
        {{"I > N - 1, I -= K", false, false, intGreater, AgainstNLess1, 9, intSubtractAssign, ByLocal, 2, 3}, 1, 9},
        {{"until I >= N - 1, ++I", false, true, intGreaterEqual, AgainstNLess1, 0, intPreIncrement, ByNothing, 0, 4},
         3, 3},
        {{"I < N - I, ++I", false, false, intLess, AgainstNLessI, 0, intPreIncrement, ByNothing, 0, 10}, 5, 11},
        {{"I > N - 1, I -= K, ++S", false, false, intGreater, AgainstNLess1, 9, intSubtractAssign, ByLocal, 2, 3, true},
         1, 9},
        {{"until I >= N - I, ++I, ++S", false, true, intGreaterEqual, AgainstNLessI, 0, intPreIncrement, ByNothing, 0,
          7, true},
         4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop.name);
        size_t stepAt = 0;
        UFunction* count = build(c.loop, stepAt);
        const Ends ends = both(count, c.loop.n);
        EXPECT_EQ(ends.outcome.value, c.value);
        EXPECT_EQ(ends.runawayCount, c.jumps);
        const PreparedCode* prepared = vm::preparedCode(count);
        ASSERT_TRUE(prepared && prepared->verified);
        EXPECT_EQ(prepared->verified->ops[stepAt].run, c.loop.body ? verified::intLoopStep : verified::intSelfLoop);
    }
}

// A loop that passes the runaway limit reports it at the same place, after the same rounds, however near the
// limit it begins (each loop counts at least ten jumps): the rounds stop where the next one could pass the limit,
// and that one runs as statements.
TEST_F(VerifiedSelfLoop, TheRunawayLimitIsReachedAtTheSamePlace) {
    const Loop loops[] = {
        {"I < N, ++I", false, false, intLess, AgainstN, 0, intPreIncrement, ByNothing, 0, 10},
        {"until I >= N, I++", false, true, intGreaterEqual, AgainstN, 0, intPostIncrement, ByNothing, 0, 10},
    };
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.name);
        size_t stepAt = 0;
        UFunction* count = build(loop, stepAt);
        for (int32_t left : {1, 2, 3, 4, 5, 9}) {
            SCOPED_TRACE(left);
            const Ends ends = both(count, loop.n, runawayLimit - left);
            ASSERT_EQ(ends.outcome.critical.size(), 1u);
            EXPECT_NE(ends.outcome.critical[0].find("(Function Test.Thing.Count:"), std::string::npos)
                << ends.outcome.critical[0];
            EXPECT_NE(ends.outcome.critical[0].find("Runaway loop detected"), std::string::npos);
            EXPECT_EQ(ends.outcome.value, 10);
        }
    }
}

// A NaN counter: every comparison of it is false, so `do ... until (F > N)` never ends; the rounds are
// counted to the limit, where a handler that throws ends the call.
TEST_F(VerifiedSelfLoop, ANaNCounterRunsToTheLimit) {
    vm::setCriticalHandler([](const std::string& message) {
        criticalMessages.push_back(message);
        throw std::runtime_error("ended");
    });
    size_t stepAt = 0;
    UFunction* count =
        build({"until F > N from NaN", true, true, floatGreater, AgainstN, NAN, floatAddAssign, ByConstant, 1, 3},
              stepAt);
    const Ends ends = both(count, 3, runawayLimit - 1000);
    EXPECT_EQ(ends.outcome.fault, "ended");
    ASSERT_EQ(ends.outcome.critical.size(), 1u);
    EXPECT_NE(ends.outcome.critical[0].find("Runaway loop detected"), std::string::npos);
    // And `for (F = NaN; F <= N; ...)` ends at once.
    count = build({"F <= N from NaN", true, false, floatLessEqual, AgainstN, NAN, floatAddAssign, ByConstant, 1, 3},
                  stepAt);
    EXPECT_EQ(both(count, 3).runawayCount, 1);
}

// The step's native and then the comparison's replaced in the registry between two calls: both ways run the
// replacement (I -= 3 from 0 meets -6; I >= N ends at once).
TEST_F(VerifiedSelfLoop, ANativeReplacedRunsTheReplacement) {
    size_t stepAt = 0;
    UFunction* count =
        build({"I != N, I += 3", false, false, intNotEqual, AgainstN, 0, intAddAssign, ByConstant, 3, 6}, stepAt);
    ASSERT_EQ(both(count, 6).outcome.value, 6);
    registerNative(intAddAssign, vmGlobals().natives[intSubtractAssign]);
    const Ends ends = both(count, -6);
    EXPECT_EQ(ends.outcome.value, -6);
    EXPECT_EQ(ends.runawayCount, 5);
    count = build({"I < N, ++I", false, false, intLess, AgainstN, 0, intPreIncrement, ByNothing, 0, 5}, stepAt);
    ASSERT_EQ(both(count, 5).outcome.value, 5);
    registerNative(intLess, vmGlobals().natives[intGreaterEqual]);
    EXPECT_EQ(both(count, 5).outcome.value, 0);
}

} // namespace
} // namespace hv::test
