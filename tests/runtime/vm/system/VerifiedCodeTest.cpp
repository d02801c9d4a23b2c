// Verified code: a called function's body checked once and run on the fast path gives the values, the
// messages and the fault places of the checked way; code changed in place runs the checked way again.

#include "BothWaysTest.h"
#include "OperatorNumbers.h"

#include "core/TokenCodes.h"
#include "core/UFunction.h"
#include "vm/ErrorReporting.h"
#include "vm/VmGlobals.h"
#include "vm/fast/PreparedCode.h"
#include "vm/fast/VerifiedOps.h"
#include "vm/natives/NativeRegistry.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace hv::test {
namespace {

using K = PropertyKind;

constexpr uint16_t floatRemainder = 173;

class VerifiedCode : public BothWaysTest {
protected:
    VerifiedCode() {
        declareNative(intAdd, K::Int);
        declareNative(intLess, K::Bool);
        declareNative(intPreIncrement, K::Int);
        declareNative(floatRemainder, K::Float);

        // int Sum(int N) { for (I = 0; I < N; ++I) S = S + int(float(I) % 7.0); return S; }
        const CountedLoop loop = countedLoop("Sum", [&](Bytecode& code, const UProperty* i, const UProperty* s) {
            code.let().local(s).native(intAdd).local(s);
            // The operand of the float constant: after both conversions, the remainder, I and its token.
            divisor = code.bytes().size() + 9;
            code.op(floatToInt).native(floatRemainder).op(intToFloat).local(i).floatConst(7.0f).end().end();
        });
        sum = loop.function;
        loopTop = loop.top;
        step = loop.stepAt;
    }

    struct CountedLoop {
        UFunction* function;
        uint16_t top;  // the loop test's jump
        size_t stepAt; // ++I
    };

    // int <name>(int N) { for (I = 0; I < N; ++I) { <body> } return S; }, with int locals I and S.
    CountedLoop countedLoop(const char* name,
                            const std::function<void(Bytecode&, const UProperty* i, const UProperty* s)>& body) {
        FunctionBuilder builder(thingClass, name);
        builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "S").returns(K::Int);
        UFunction* function = builder.build();
        const UProperty* i = function->findProperty(Name("I"));
        const UProperty* s = function->findProperty(Name("S"));
        Bytecode code;
        code.let().local(i).intConst(0);
        const auto top = static_cast<uint16_t>(code.bytes().size());
        code.op(token::JumpIfNot);
        const size_t exit = code.bytes().size();
        code.u16(0);
        code.native(intLess).local(i).local(function->findProperty(Name("N"))).end();
        body(code, i, s);
        const size_t stepAt = code.bytes().size();
        code.native(intPreIncrement).local(i).end();
        code.op(token::Jump).u16(top);
        const auto end = static_cast<uint16_t>(code.bytes().size());
        code.op(token::Return).local(s);
        function->code = code.bytes();
        function->code[exit] = static_cast<uint8_t>(end);
        function->code[exit + 1] = static_cast<uint8_t>(end >> 8);
        return {function, top, stepAt};
    }

    // Count = Sum(n), on the verified way or the checked one.
    Outcome call(int32_t n, bool verified) { return runCall(called ? called : sum, n, verified); }

    // The same call on both ways, which must agree.
    Outcome both(int32_t n, int32_t runawayCount = 0) {
        vmGlobals().runawayCount = runawayCount;
        const Outcome checked = call(n, false);
        vmGlobals().runawayCount = runawayCount;
        const Outcome verified = call(n, true);
        EXPECT_EQ(verified, checked);
        return verified;
    }

    bool conditionVerified() {
        const PreparedCode* prepared = vm::preparedCode(sum);
        return prepared && prepared->verified && prepared->verified->ops[loopTop].run;
    }

    // The step, the jump back and the test run as one loop statement, with the int test inline.
    bool loopCombined() {
        const PreparedCode* prepared = vm::preparedCode(sum);
        return prepared && prepared->verified && prepared->verified->ops[step].run == verified::intLoopStep;
    }

    UFunction* sum = nullptr;
    UFunction* called = nullptr; // what call runs instead of Sum when set
    uint16_t loopTop = 0;
    size_t divisor = 0;
    size_t step = 0;
};

TEST_F(VerifiedCode, ALoopOfOperatorsGivesTheCheckedValues) {
    // Sums of i % 7 worked out by hand: 0+1+...+6 per seven, then the rest.
    EXPECT_EQ(both(0).value, 0);
    EXPECT_EQ(both(10).value, 21 + 0 + 1 + 2);
    EXPECT_EQ(both(100).value, 14 * 21 + 0 + 1);
    EXPECT_TRUE(conditionVerified());
    EXPECT_TRUE(loopCombined());
}

// int(float(N) % D) for a float constant D, and int(float(N) % float(M)) for an int local M, at the edges of
// what float holds exactly and past them: ints float rounds, a zero divisor, fractions, NaN and signs. The
// values are worked out by hand from the float remainder of the rounded operands.
TEST_F(VerifiedCode, IntRemaindersGiveTheCheckedValues) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
    const struct {
        int32_t n;
        float divisor;
        int32_t expected;
    } constantCases[] = {
        {10, 7.0f, 3},          {-10, 7.0f, -3},           {10, -7.0f, 3},          {-10, -7.0f, -3},
        {5, 0.0f, 0},           {7, 2.5f, 2},              {-7, 2.5f, -2},          {16777216, 7.0f, 1},
        {16777217, 7.0f, 1},    {INT_MAX, 10.0f, 8},       {INT_MIN, 3.0f, -2},     {100, 1e10f, 100},
        {3, nan, INT_MIN},      {3, infinity, 3},          {-21, 7.0f, 0},
    };
    const struct {
        int32_t n;
        int32_t divisor;
        int32_t expected;
    } localCases[] = {
        {10, 0, 0}, {20000001, 3, 2}, {-16777216, -5, -1}, {-16777217, 5, -1}, {17, 16777216, 17}, {9, 1, 0},
    };
    int functions = 0;
    // Builds the function of one case around its remainder, whose conversion lies at the offset it gives.
    const auto remainder = [&](const std::function<void(Bytecode&, UFunction*)>& operands, int32_t local) {
        FunctionBuilder builder(thingClass, ("Rem" + std::to_string(++functions)).c_str());
        builder.param(K::Int, "N").local(K::Int, "M").returns(K::Int);
        UFunction* function = builder.build();
        Bytecode code;
        code.let().local(function->findProperty(Name("M"))).intConst(local);
        code.op(token::Return);
        const size_t at = code.bytes().size();
        code.op(floatToInt).native(floatRemainder).op(intToFloat).local(function->findProperty(Name("N")));
        operands(code, function);
        code.end();
        function->code = code.bytes();
        called = function;
        return at;
    };
    // The remainder ran as one verified conversion of a fused remainder of words.
    const auto fused = [&](size_t at) {
        const PreparedCode* prepared = vm::preparedCode(called);
        const VerifiedOp& op = prepared->verified->ops[at];
        return op.run == verified::conversion && op.direct[0] && op.direct[0]->run == verified::fusedBinary &&
               op.direct[0]->wordOperands;
    };
    for (const auto& c : constantCases) {
        const size_t at = remainder([&](Bytecode& code, UFunction*) { code.floatConst(c.divisor); }, 0);
        EXPECT_EQ(both(c.n).value, c.expected) << c.n << " % " << c.divisor;
        EXPECT_TRUE(fused(at));
        // A whole divisor: the conversion takes the remainder on ints while N is a float exactly.
        const bool whole = c.divisor == 7.0f || c.divisor == -7.0f || c.divisor == 10.0f || c.divisor == 3.0f;
        EXPECT_EQ(vm::preparedCode(called)->verified->ops[at].fused().intDivisor != 0, whole) << c.divisor;
    }
    for (const auto& c : localCases) {
        const size_t at = remainder(
            [&](Bytecode& code, UFunction* function) {
                code.op(intToFloat).local(function->findProperty(Name("M")));
            },
            c.divisor);
        EXPECT_EQ(both(c.n).value, c.expected) << c.n << " % " << c.divisor;
        EXPECT_TRUE(fused(at));
    }
    // The remainder replaced by the float multiply in the registry: both ways run the replacement.
    remainder([&](Bytecode& code, UFunction*) { code.floatConst(7.0f); }, 0);
    ASSERT_EQ(both(10).value, 3);
    registerNative(floatRemainder, vmGlobals().natives[171]);
    EXPECT_EQ(both(10).value, 70);
    EXPECT_EQ(both(-3).value, -21);
}

// float(N) % float(D) for an int constant D, in each form the compiler gives one, as a float value: taken on
// ints while N is a float exactly, on floats past that. The values are worked out by hand, the sign of a zero
// too.
TEST_F(VerifiedCode, RemaindersByIntConstantsGiveTheCheckedFloats) {
    constexpr uint8_t byteToFloat = 0x3C;
    enum Form { Int, IntByte, Byte };
    const struct {
        int32_t n;
        int32_t divisor;
        Form form;
        float expected;
        bool onInts; // taken on ints for every N that is a float exactly
    } cases[] = {
        {10, 7, IntByte, 3.0f, true},
        {-10, 7, IntByte, -3.0f, true},
        {-21, 7, Int, -0.0f, true},
        {21, 7, Byte, 0.0f, true},
        {0, 7, IntByte, 0.0f, true},
        {10, -7, Int, 3.0f, true},
        {16777216, 7, Int, 1.0f, true},
        {16777217, 7, Int, 1.0f, true},
        {-16777217, 7, Int, -1.0f, true},
        {INT_MIN, 3, IntByte, -2.0f, true},
        {5, 0, Int, 0.0f, false},
        {100, 16777216, Int, 100.0f, true},
        {-16777216, 16777216, Int, -0.0f, true},
        {100, 16777217, Int, 100.0f, true},
        {7, INT_MAX, Int, 7.0f, false},
        {7, 1, Byte, 0.0f, true},
    };
    int functions = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " % " + std::to_string(c.divisor));
        FunctionBuilder builder(thingClass, ("IntRem" + std::to_string(++functions)).c_str());
        builder.param(K::Int, "N").returns(K::Float);
        UFunction* function = builder.build();
        Bytecode code;
        code.op(token::Return);
        const size_t at = code.bytes().size();
        code.native(floatRemainder).op(intToFloat).local(function->findProperty(Name("N")));
        if (c.form == Int)
            code.op(intToFloat).intConst(c.divisor);
        else if (c.form == IntByte)
            code.op(intToFloat).op(token::IntConstantByte).u8(static_cast<uint8_t>(c.divisor));
        else
            code.op(byteToFloat).byteConst(static_cast<uint8_t>(c.divisor));
        code.end();
        function->code = code.bytes();
        const auto run = [&](bool verified) {
            vm::setPreparedCodeEnabled(verified);
            return std::bit_cast<uint32_t>(eval<float>(functionCall(function, {intArg(c.n)})));
        };
        const uint32_t checked = run(false);
        EXPECT_EQ(run(true), checked);
        EXPECT_EQ(checked, std::bit_cast<uint32_t>(c.expected));
        const VerifiedOp& op = vm::preparedCode(function)->verified->ops[at];
        EXPECT_EQ(op.run, verified::fusedBinary);
        EXPECT_TRUE(op.wordOperands);
        EXPECT_EQ(op.fused().intDivisor != 0, c.onInts);
    }
}

// Int loops of every comparison, on locals and constants on either side, counting up and down, to the
// edges of the int range and past them (the step wraps): the counts are worked out by hand.
TEST_F(VerifiedCode, IntLoopsOfEveryTestGiveTheCheckedCounts) {
    for (uint16_t native : {intGreater, intLessEqual, intGreaterEqual, intEqual, intNotEqual, intPreDecrement})
        declareNative(native, K::Int);
    enum Operand { I, N, Constant };
    struct Case {
        const char* loop;
        uint16_t compare;
        Operand a, b;
        int32_t constant, from;
        uint16_t step;
        int32_t n, count;
    };
    constexpr int32_t intMax = INT32_MAX;
    constexpr int32_t intMin = INT32_MIN;
    const Case cases[] = {
        {"I < N", intLess, I, N, 0, 0, intPreIncrement, 5, 5},
        {"I < N, none", intLess, I, N, 0, 0, intPreIncrement, 0, 0},
        {"I <= 4", intLessEqual, I, Constant, 4, 0, intPreIncrement, 0, 5},
        {"I > 0 down", intGreater, I, Constant, 0, 3, intPreDecrement, 0, 3},
        {"I >= N down", intGreaterEqual, I, N, 0, 2, intPreDecrement, -1, 4},
        {"3 == I", intEqual, Constant, I, 3, 3, intPreIncrement, 0, 1},
        {"5 > I", intGreater, Constant, I, 5, 0, intPreIncrement, 0, 5},
        {"I != N past the top", intNotEqual, I, N, 0, intMax - 2, intPreIncrement, intMin + 2, 5},
        {"I != N past the bottom", intNotEqual, I, N, 0, intMin + 1, intPreDecrement, intMax - 1, 3},
        {"I < max", intLess, I, Constant, intMax, intMax - 2, intPreIncrement, 0, 2},
        {"I > min down", intGreater, I, Constant, intMin, intMin + 2, intPreDecrement, 0, 2},
        {"N <= I", intLessEqual, N, I, 0, 0, intPreDecrement, -3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        // int Count(int N) { for (I = From; A op B; step I) ++S; return S; }
        FunctionBuilder builder(thingClass, "Count");
        builder.param(K::Int, "N").local(K::Int, "I").local(K::Int, "S").returns(K::Int);
        UFunction* count = builder.build();
        const UProperty* i = count->findProperty(Name("I"));
        const UProperty* s = count->findProperty(Name("S"));
        const auto operand = [&](Bytecode& code, Operand which) {
            if (which == Constant)
                code.intConst(c.constant);
            else
                code.local(which == I ? i : count->findProperty(Name("N")));
        };
        Bytecode code;
        code.let().local(i).intConst(c.from);
        const auto top = static_cast<uint16_t>(code.bytes().size());
        code.op(token::JumpIfNot);
        const size_t exit = code.bytes().size();
        code.u16(0);
        code.native(c.compare);
        operand(code, c.a);
        operand(code, c.b);
        code.end();
        code.native(intPreIncrement).local(s).end();
        const size_t stepAt = code.bytes().size();
        code.native(c.step).local(i).end();
        code.op(token::Jump).u16(top);
        const auto end = static_cast<uint16_t>(code.bytes().size());
        code.op(token::Return).local(s);
        count->code = code.bytes();
        count->code[exit] = static_cast<uint8_t>(end);
        count->code[exit + 1] = static_cast<uint8_t>(end >> 8);
        called = count;
        EXPECT_EQ(both(c.n).value, c.count);
        const PreparedCode* prepared = vm::preparedCode(count);
        ASSERT_TRUE(prepared && prepared->verified);
        EXPECT_EQ(prepared->verified->ops[top].run, verified::intJumpIfNot);
        EXPECT_EQ(prepared->verified->ops[stepAt].run, verified::intLoopStep);
    }
}

// A counted loop of every step (`+=` and `-=` by a constant or a local, on an int or a float counter, a
// NaN included) and of both forms (the test before the body, and `do ... until` with the test after it): the
// counts are worked out by hand, and the step with what follows it (the jump back and the test, or the test)
// runs as one loop statement. Then the step's native replaced in the registry: both ways run the replacement.
TEST_F(VerifiedCode, LoopsOfEveryStepAndFormGiveTheCheckedCounts) {
    constexpr uint16_t intAddAssign = 161;
    constexpr uint16_t intSubtractAssign = 162;
    constexpr uint16_t intPostIncrement = 165;
    constexpr uint16_t floatLess = 176;
    constexpr uint16_t floatGreater = 177;
    constexpr uint16_t floatLessEqual = 178;
    constexpr uint16_t floatAddAssign = 184;
    constexpr uint16_t floatSubtractAssign = 185;
    for (uint16_t native : {intGreater, intGreaterEqual, intNotEqual, intAddAssign, intSubtractAssign,
                            intPostIncrement})
        declareNative(native, K::Int);
    for (uint16_t native : {floatLess, floatGreater, floatLessEqual, floatAddAssign, floatSubtractAssign})
        declareNative(native, K::Float);
    enum By { ByNothing, ByConstant, ByLocal, ByIntConstant };
    struct Case {
        const char* loop;
        bool floatCounter; // F, compared with float(N); else I, compared with N or the constant
        bool until;        // do { ++S; <step> } until (<test>); else for (; <test>; <step>) ++S
        uint16_t compare;
        bool againstConstant;
        float from;
        uint16_t step;
        By by;
        float stepValue; // the constant, or the local K (int) or G (float) it steps by
        int32_t n, count;
    };
    constexpr auto nearTop = static_cast<float>(INT32_MAX - 127); // a float that is a whole int
    const Case cases[] = {
        {"I += 1", false, false, intLess, false, 0, intAddAssign, ByConstant, 1, 5, 5},
        {"I += 3", false, false, intLess, false, 0, intAddAssign, ByConstant, 3, 10, 4},
        {"I -= 2 down to 0", false, false, intGreater, true, 9, intSubtractAssign, ByConstant, 2, 0, 5},
        {"I += K", false, false, intNotEqual, false, 0, intAddAssign, ByLocal, 4, 20, 5},
        {"I -= K, none", false, false, intGreater, false, 0, intSubtractAssign, ByLocal, 1, 0, 0},
        {"I += K past the top", false, false, intNotEqual, false, nearTop, intAddAssign, ByLocal, 64,
         INT32_MIN + 64, 3},
        {"F += 0.5", true, false, floatLess, false, 0, floatAddAssign, ByConstant, 0.5f, 3, 6},
        {"F -= G", true, false, floatGreater, false, 10, floatSubtractAssign, ByLocal, 2.5f, 0, 4},
        {"F <= N from NaN", true, false, floatLessEqual, false, NAN, floatAddAssign, ByConstant, 1, 3, 0},
        {"until I >= N, I += 2", false, true, intGreaterEqual, false, 0, intAddAssign, ByConstant, 2, 7, 4},
        {"until I != 3, I++", false, true, intNotEqual, true, 0, intPostIncrement, ByNothing, 0, 0, 1},
        {"until F > N, F += G", true, true, floatGreater, false, 0, floatAddAssign, ByLocal, 0.25f, 1, 5},
        {"F += float(2)", true, false, floatLess, false, 0, floatAddAssign, ByIntConstant, 2, 7, 4},
        {"F < float(5), F += 0.5", true, false, floatLess, true, 0, floatAddAssign, ByConstant, 0.5f, 5, 10},
    };
    // int Count(int N) with the case's loop; returns the offset of its step.
    const auto build = [&](const Case& c) {
        FunctionBuilder builder(thingClass, "Count");
        builder.param(K::Int, "N").local(K::Int, "I").local(K::Float, "F").local(K::Int, "K").local(K::Float, "G");
        builder.local(K::Int, "S").returns(K::Int);
        UFunction* count = builder.build();
        const auto local = [&](const char* name) { return count->findProperty(Name(name)); };
        const UProperty* counter = local(c.floatCounter ? "F" : "I");
        Bytecode code;
        code.let().local(local("K")).intConst(static_cast<int32_t>(c.stepValue));
        code.let().local(local("G")).floatConst(c.stepValue);
        code.let().local(counter);
        if (c.floatCounter)
            code.floatConst(c.from);
        else
            code.intConst(static_cast<int32_t>(c.from));
        const auto test = [&] {
            code.native(c.compare).local(counter);
            if (c.floatCounter && c.againstConstant)
                code.op(intToFloat).intConst(c.n);
            else if (c.floatCounter)
                code.op(intToFloat).local(local("N"));
            else if (c.againstConstant)
                code.intConst(c.n);
            else
                code.local(local("N"));
            code.end();
        };
        const auto step = [&] {
            code.native(c.step).local(counter);
            if (c.by == ByLocal)
                code.local(local(c.floatCounter ? "G" : "K"));
            else if (c.by == ByConstant && c.floatCounter)
                code.floatConst(c.stepValue);
            else if (c.by == ByConstant)
                code.intConst(static_cast<int32_t>(c.stepValue));
            else if (c.by == ByIntConstant)
                code.op(intToFloat).intConst(static_cast<int32_t>(c.stepValue));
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
        code.native(intPreIncrement).local(local("S")).end();
        const size_t stepAt = code.bytes().size();
        step();
        if (c.until) {
            code.op(token::JumpIfNot).u16(top);
            test();
        } else {
            code.op(token::Jump).u16(top);
        }
        const auto end = static_cast<uint16_t>(code.bytes().size());
        code.op(token::Return).local(local("S"));
        count->code = code.bytes();
        if (exit) {
            count->code[exit] = static_cast<uint8_t>(end);
            count->code[exit + 1] = static_cast<uint8_t>(end >> 8);
        }
        called = count;
        return stepAt;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        const size_t stepAt = build(c);
        EXPECT_EQ(both(c.n).value, c.count);
        const PreparedCode* prepared = vm::preparedCode(called);
        ASSERT_TRUE(prepared && prepared->verified);
        EXPECT_EQ(prepared->verified->ops[stepAt].run, verified::intLoopStep);
    }
    // The native of += replaced by that of -=.
    SCOPED_TRACE("+= replaced");
    build({"I != N, I += 3", false, false, intNotEqual, false, 0, intAddAssign, ByConstant, 3, 6, 2});
    EXPECT_EQ(both(6).value, 2);
    registerNative(intAddAssign, vmGlobals().natives[intSubtractAssign]);
    EXPECT_EQ(both(-6).value, 2);
}

// The test of an int loop changed in place, and its operator native replaced: both run the checked way.
TEST_F(VerifiedCode, AnIntTestChangedOrReplacedRunsTheCheckedWay) {
    declareNative(intGreaterEqual, K::Int);
    ASSERT_EQ(both(10).value, 24);
    ASSERT_TRUE(loopCombined());
    // I < N becomes I >= N in the same bytes: the loop ends at once.
    ASSERT_EQ(sum->code[loopTop + 3], intLess);
    sum->code[loopTop + 3] = intGreaterEqual;
    EXPECT_EQ(both(10).value, 0);
    sum->code[loopTop + 3] = intLess;
    ASSERT_EQ(both(10).value, 24);
    // The native of I < N now compares as I >= N.
    registerNative(intLess, vmGlobals().natives[intGreaterEqual]);
    EXPECT_EQ(both(10).value, 0);
}

// A native called inside the loop replaces the loop test's operator native, after the test ran with the
// one it was verified with: the next test runs the replacement (I >= N), which ends the loop at once.
TEST_F(VerifiedCode, ANativeReplacedBetweenStatementsOfOneBodyRunsTheReplacement) {
    declareNative(intGreaterEqual, K::Int);
    constexpr uint16_t replaceLess = 3000;
    registerNative(replaceLess, [](UObject*, Frame& frame, void*) {
        registerNative(intLess, vmGlobals().natives[intGreaterEqual]);
        frame.endParameters();
    });
    declareNative(replaceLess, K::Int);
    // int Count(int N) { for (I = 0; I < N; ++I) { ReplaceLess(); ++S; } return S; }
    const CountedLoop loop = countedLoop("Count", [](Bytecode& code, const UProperty*, const UProperty* s) {
        code.native(replaceLess).end();
        code.native(intPreIncrement).local(s).end();
    });
    UFunction* count = loop.function;
    called = count;
    const NativeFunction less = vmGlobals().natives[intLess];
    // Checked, then verified twice: the second verified run starts from a form whose natives were confirmed.
    for (const bool verified : {false, true, true}) {
        registerNative(intLess, less);
        EXPECT_EQ(call(5, verified).value, 1) << (verified ? "verified" : "checked");
    }
    const PreparedCode* prepared = vm::preparedCode(count);
    ASSERT_TRUE(prepared && prepared->verified);
    EXPECT_EQ(prepared->verified->ops[loop.stepAt].run, verified::intLoopStep);
}

// Where a native inside the loop rewrites it.
uint8_t* rewrittenOperand = nullptr;
uint32_t rewrittenTo = 0;

// The function of the call in `S = One(S)` is rewritten in place by a native of the same loop body, after
// the assignment ran once: from the next round on the assignment calls the new function (Two), as the
// checked way reads it.
TEST_F(VerifiedCode, ACallRewrittenInPlaceInsideItsLoopCallsTheNewFunction) {
    constexpr uint16_t rewrite = 3001;
    registerNative(rewrite, [](UObject*, Frame& frame, void*) {
        std::memcpy(rewrittenOperand, &rewrittenTo, sizeof rewrittenTo);
        frame.endParameters();
    });
    declareNative(rewrite, K::Int);
    const auto adder = [&](const char* name, int32_t amount) {
        FunctionBuilder builder(thingClass, name);
        builder.param(K::Int, "X").returns(K::Int);
        UFunction* function = builder.build();
        const UProperty* x = function->findProperty(Name("X"));
        function->code = Bytecode().op(token::Return).native(intAdd).local(x).intConst(amount).end().bytes();
        return function;
    };
    UFunction* one = adder("One", 1);
    UFunction* two = adder("Two", 2);
    // int Calls(int N) { for (I = 0; I < N; ++I) { S = One(S + 0); Rewrite(); } return S; }: the argument is too
    // long for the call's own comparison to cover, so the assignment runs the call.
    size_t assignment = 0;
    UFunction* calls = countedLoop("Calls", [&](Bytecode& code, const UProperty*, const UProperty* s) {
                           assignment = code.bytes().size();
                           code.let().local(s).append(
                               functionCall(one, {Bytecode().native(intAdd).local(s).intConst(0).end()}));
                           code.native(rewrite).end();
                       }).function;
    // After the assignment's token and its variable, the call's token and then its function.
    const size_t callOperand = assignment + 7;
    ASSERT_EQ(calls->code[callOperand - 1], token::FinalFunction);
    rewrittenOperand = calls->code.data() + callOperand;
    rewrittenTo = two->objectIndex;
    called = calls;
    // Checked, then verified twice: the second verified run starts from the form the first one used.
    for (const bool verified : {false, true, true}) {
        std::memcpy(rewrittenOperand, &one->objectIndex, sizeof one->objectIndex);
        EXPECT_EQ(call(4, verified).value, 1 + 2 + 2 + 2) << (verified ? "verified" : "checked");
    }
    const PreparedCode* prepared = vm::preparedCode(calls);
    ASSERT_TRUE(prepared && prepared->verified);
    EXPECT_TRUE(prepared->verified->ops[assignment].assignedCall()) << "the call runs from the assignment";
}

TEST_F(VerifiedCode, TheRunawayErrorNamesTheSamePlace) {
    // Two jumps per iteration: the limit is passed inside the loop, at the jump back or the condition.
    for (int32_t left : {1, 2, 3, 4}) {
        const Outcome outcome = both(10, 10000000 - left);
        ASSERT_EQ(outcome.critical.size(), 1u);
        EXPECT_NE(outcome.critical[0].find("(Function Test.Thing.Sum:"), std::string::npos) << outcome.critical[0];
        EXPECT_NE(outcome.critical[0].find("Runaway loop detected"), std::string::npos);
        EXPECT_EQ(outcome.value, 24);
    }
    EXPECT_TRUE(loopCombined());
}

TEST_F(VerifiedCode, CodeChangedInPlaceRunsTheCheckedWay) {
    ASSERT_EQ(both(10).value, 24);
    ASSERT_TRUE(conditionVerified());
    // The divisor 7.0 becomes 3.0 in the same bytes: i % 3 summed over ten.
    const float three = 3.0f;
    std::memcpy(sum->code.data() + divisor, &three, sizeof three);
    EXPECT_EQ(both(10).value, 0 + 1 + 2 + 0 + 1 + 2 + 0 + 1 + 2 + 0);
    // The local I of the condition turned into the class's Count: a local token naming no local faults.
    const uint32_t count = field("Count")->objectIndex;
    std::memcpy(sum->code.data() + loopTop + 4, &count, sizeof count);
    EXPECT_FALSE(both(10).fault.empty());
}

// The last bytes of the code are compared like any others: those of a body shorter than one 8-byte load,
// and the operand of a return that ends a longer body.
TEST_F(VerifiedCode, TheLastBytesChangedInPlaceRunTheCheckedWay) {
    FunctionBuilder builder(thingClass, "Pick");
    builder.param(K::Int, "A").local(K::Int, "Zero").returns(K::Int);
    UFunction* pick = builder.build();
    pick->code = Bytecode().op(token::Return).local(pick->findProperty(Name("A"))).bytes();
    ASSERT_LT(pick->code.size(), 8u);
    called = pick;
    ASSERT_EQ(both(5).value, 5);
    const uint32_t zero = pick->findProperty(Name("Zero"))->objectIndex;
    std::memcpy(pick->code.data() + 2, &zero, sizeof zero);
    EXPECT_EQ(both(5).value, 0);

    called = nullptr;
    ASSERT_EQ(both(10).value, 24);
    // return S becomes return I, which the loop left at N.
    const uint32_t i = sum->findProperty(Name("I"))->objectIndex;
    std::memcpy(sum->code.data() + sum->code.size() - 4, &i, sizeof i);
    EXPECT_EQ(both(10).value, 10);
}

TEST_F(VerifiedCode, ALoopJumpChangedInPlaceRunsTheCheckedWay) {
    ASSERT_EQ(both(10).value, 24);
    ASSERT_TRUE(loopCombined());
    // The jump back now leads to I = 0: the loop never ends, and a handler that throws ends the call at
    // the runaway limit (a jump that still went to the test would count to ten and give 24).
    const size_t jump = step + 7;
    ASSERT_EQ(sum->code[jump], token::Jump);
    sum->code[jump + 1] = 0;
    sum->code[jump + 2] = 0;
    vm::setCriticalHandler([](const std::string& message) {
        criticalMessages.push_back(message);
        throw std::runtime_error("ended");
    });
    const Outcome outcome = both(10, 10000000 - 21);
    EXPECT_EQ(outcome.fault, "ended");
    ASSERT_EQ(outcome.critical.size(), 1u);
    EXPECT_NE(outcome.critical[0].find("Runaway loop detected"), std::string::npos);
}

// An operator whose operands are calls reads each from where the one before left the position: the
// recursive sum of Fibonacci numbers, and a call given one argument too many, whose warning leaves the
// extra argument to be the operator's second operand.
TEST_F(VerifiedCode, AnOperatorOnCallResultsGivesTheCheckedValues) {
    declareNative(intSubtract, K::Int);
    FunctionBuilder builder(thingClass, "Fib");
    builder.param(K::Int, "N").returns(K::Int);
    UFunction* fib = builder.build();
    const UProperty* n = fib->findProperty(Name("N"));
    auto minus = [&](int32_t value) { return Bytecode().native(intSubtract).local(n).intConst(value).end(); };
    Bytecode code;
    code.op(token::JumpIfNot);
    const size_t recurse = code.bytes().size();
    code.u16(0);
    code.native(intLess).local(n).intConst(2).end();
    code.op(token::Return).local(n);
    const auto recursion = static_cast<uint16_t>(code.bytes().size());
    code.op(token::Return).native(intAdd).append(functionCall(fib, {minus(1)})).append(functionCall(fib, {minus(2)}));
    code.end();
    fib->code = code.bytes();
    fib->code[recurse] = static_cast<uint8_t>(recursion);
    fib->code[recurse + 1] = static_cast<uint8_t>(recursion >> 8);
    called = fib;
    EXPECT_EQ(both(10).value, 55);
    EXPECT_EQ(both(1).value, 1);
    const PreparedCode* prepared = vm::preparedCode(fib);
    ASSERT_TRUE(prepared && prepared->verified);
    EXPECT_TRUE(prepared->verified->ops[recursion + 1].fused().looseEnd) << "the sum runs fused";

    // int Twice(int N) { return Fib(N, 3) + N; }: Fib takes N, 3 is added, and the N after it is left over.
    FunctionBuilder twiceBuilder(thingClass, "Twice");
    twiceBuilder.param(K::Int, "N").returns(K::Int);
    UFunction* twice = twiceBuilder.build();
    const UProperty* m = twice->findProperty(Name("N"));
    twice->code = Bytecode()
                      .op(token::Return)
                      .native(intAdd)
                      .append(functionCall(fib, {Bytecode().local(m), intArg(3)}))
                      .local(m)
                      .end()
                      .bytes();
    called = twice;
    const Outcome outcome = both(6);
    EXPECT_EQ(outcome.value, 8 + 3);
    EXPECT_NE(outcome.printed.find("missing end of function parms"), std::string::npos) << outcome.printed;
}

// Tests on int operators of locals and constants inside a loop, counted by hand: `(I & 3) == 3` adds 1,
// `2 < I - 1` adds 10, `I + I != N - 1` adds 100. Then the operator's native replaced in the registry, which
// both ways run: `(I | 3) == 3` holds for I up to 3.
TEST_F(VerifiedCode, TestsOnIntOperatorsGiveTheCheckedCounts) {
    constexpr uint16_t intAnd = 156;
    constexpr uint16_t intOr = 158;
    for (uint16_t native : {intAnd, intEqual, intSubtract, intNotEqual})
        declareNative(native, K::Int);
    std::vector<size_t> tests;
    const CountedLoop loop = countedLoop("Tests", [&](Bytecode& code, const UProperty* i, const UProperty* s) {
        const UProperty* n = static_cast<const UStruct*>(i->outer)->findProperty(Name("N"));
        const auto test = [&](const Bytecode& condition, int32_t adds) {
            tests.push_back(code.here());
            code.op(token::JumpIfNot);
            const size_t skip = code.hole();
            code.append(condition);
            code.let().local(s).native(intAdd).local(s).intConst(adds).end();
            code.patch(skip, static_cast<uint16_t>(code.here()));
        };
        test(Bytecode().native(intEqual).native(intAnd).local(i).intConst(3).end().intConst(3).end(), 1);
        test(Bytecode().native(intLess).intConst(2).native(intSubtract).local(i).intConst(1).end().end(), 10);
        test(Bytecode()
                 .native(intNotEqual)
                 .native(intAdd)
                 .local(i)
                 .local(i)
                 .end()
                 .native(intSubtract)
                 .local(n)
                 .intConst(1)
                 .end()
                 .end(),
             100);
    });
    called = loop.function;
    EXPECT_EQ(both(0).value, 0);
    EXPECT_EQ(both(10).value, 2 + 60 + 1000);
    EXPECT_EQ(both(11).value, 2 + 70 + 1000);
    const PreparedCode* prepared = vm::preparedCode(called);
    ASSERT_TRUE(prepared && prepared->verified);
    for (size_t at : tests) {
        EXPECT_EQ(prepared->verified->ops[at].run, verified::intJumpIfNot) << at;
        EXPECT_TRUE(prepared->verified->ops[at].test().intOperators) << at;
    }
    // The mask of the first test, past the jump's own loads, changed in place: `(I & 1) == 3` never holds.
    std::vector<uint8_t>& code = called->code;
    const uint8_t mask[] = {token::IntConstant, 3, 0, 0, 0};
    const auto found = std::search(code.begin() + static_cast<std::ptrdiff_t>(tests[0]), code.end(),
                                   std::begin(mask), std::end(mask));
    ASSERT_NE(found, code.end());
    found[1] = 1;
    EXPECT_EQ(both(10).value, 60 + 1000);
    found[1] = 3;
    registerNative(intAnd, vmGlobals().natives[intOr]);
    EXPECT_EQ(both(10).value, 4 + 60 + 1000);
}

TEST_F(VerifiedCode, TheTraceShowsEveryNativeAndCallInOwnProcess) {
    setenv("HV_TRACE", "", 1);
    const Outcome outcome = both(3);
    EXPECT_NE(outcome.printed.find("call Thing0.Test.Thing.Sum"), std::string::npos) << outcome.printed;
    EXPECT_NE(outcome.printed.find("native Thing0"), std::string::npos) << outcome.printed;
}

} // namespace
} // namespace hv::test
