/*
 * Checks the operator natives on ints, bools, bytes, names and objects by building an expression
 * in bytecode, evaluating it and comparing the result. Pure operators need a table of code and
 * expected value. Operators that change a variable are checked for the value they yield and for
 * the value left behind, and further tests settle when the variable is read and what happens if
 * the operand is no variable, or one of another type. Skipped operands and random draws show
 * through side effects: a counter in Count, and the position of a second generator.
 */
#include "NativeTest.h"

#include "package/PropertyBlock.h"
#include "support/StderrCapture.h"

#include <limits>
#include <random>

namespace hv::test {
namespace {

// This value has no positive counterpart in 32 bits, so negating it or dividing it by -1 wraps
// back to itself.
constexpr int32_t intMinValue = std::numeric_limits<int32_t>::min();
constexpr int32_t intMaxValue = std::numeric_limits<int32_t>::max();

using OperatorNatives = NativeTest;

// Bool results are held as 0 or 1, so one table serves ints and bools.
struct IntCase {
    Bytecode code;
    int32_t expected;
};

TEST_F(OperatorNatives, IntAndBoolValues) {
    const UObject* none = nullptr;
    // Ints wrap at 32 bits: 0x10000 times 0x10001 is 0x100010000, of which 0x10000 is left.
    // Division truncates toward zero, so -7 by 2 is -3. Shift counts keep their low five bits: 33
    // acts as 1, -30 as 2 and 32 as 0. Clamp tests the low bound first, so with bounds 10 and 0
    // the value 5 gives 10 and 20 gives 0. Bools compare by truth, which makes 5 and 9 equal.
    const IntCase cases[] = {
        {nativeCall(143, {intArg(5)}), -5},
        {nativeCall(143, {intArg(intMinValue)}), intMinValue},
        {nativeCall(141, {intArg(0x0F0F0F0F)}), static_cast<int32_t>(0xF0F0F0F0)},
        {nativeCall(144, {intArg(0x10000), intArg(0x10001)}), 0x10000},
        {nativeCall(144, {intArg(intMaxValue), intArg(2)}), -2},
        {nativeCall(145, {intArg(-7), intArg(2)}), -3},
        {nativeCall(145, {intArg(7), intArg(-2)}), -3},
        {nativeCall(145, {intArg(intMinValue), intArg(-1)}), intMinValue},
        {nativeCall(146, {intArg(intMaxValue), intArg(1)}), intMinValue},
        {nativeCall(147, {intArg(intMinValue), intArg(1)}), intMaxValue},
        {nativeCall(148, {intArg(1), intArg(33)}), 2},
        {nativeCall(148, {intArg(3), intArg(31)}), intMinValue},
        {nativeCall(149, {intArg(-16), intArg(2)}), -4},
        {nativeCall(149, {intArg(-16), intArg(-30)}), -4},
        {nativeCall(196, {intArg(-1), intArg(28)}), 15},
        {nativeCall(196, {intArg(-1), intArg(32)}), -1},
        {nativeCall(150, {intArg(-1), intArg(0)}), 1},
        {nativeCall(150, {intArg(0), intArg(0)}), 0},
        {nativeCall(151, {intArg(0), intArg(-1)}), 1},
        {nativeCall(152, {intArg(3), intArg(3)}), 1},
        {nativeCall(153, {intArg(2), intArg(3)}), 0},
        {nativeCall(154, {intArg(3), intArg(3)}), 1},
        {nativeCall(155, {intArg(3), intArg(3)}), 0},
        {nativeCall(156, {intArg(12), intArg(10)}), 8},
        {nativeCall(157, {intArg(12), intArg(10)}), 6},
        {nativeCall(158, {intArg(12), intArg(10)}), 14},
        {nativeCall(249, {intArg(-3), intArg(2)}), -3},
        {nativeCall(250, {intArg(-3), intArg(2)}), 2},
        {nativeCall(251, {intArg(5), intArg(0), intArg(10)}), 5},
        {nativeCall(251, {intArg(-5), intArg(0), intArg(10)}), 0},
        {nativeCall(251, {intArg(15), intArg(0), intArg(10)}), 10},
        {nativeCall(251, {intArg(5), intArg(10), intArg(0)}), 10},
        {nativeCall(251, {intArg(20), intArg(10), intArg(0)}), 0},
        // bool
        {nativeCall(129, {boolArg(false)}), 1},
        {nativeCall(129, {intArg(7)}), 0},
        {nativeCall(131, {boolArg(true), boolArg(true)}), 0},
        {nativeCall(131, {intArg(5), boolArg(false)}), 1},
        {nativeCall(242, {intArg(5), intArg(9)}), 1},
        {nativeCall(242, {boolArg(false), boolArg(true)}), 0},
        {nativeCall(243, {intArg(5), intArg(9)}), 0},
        {nativeCall(243, {intArg(0), intArg(9)}), 1},
        {nativeCall(130, {boolArg(true), intArg(2)}), 1},
        {nativeCall(130, {boolArg(true), boolArg(false)}), 0},
        {nativeCall(132, {boolArg(false), boolArg(false)}), 0},
        {nativeCall(132, {boolArg(false), intArg(-1)}), 1},
        // names compare by index, so case does not matter; objects by identity
        {nativeCall(254, {nameArg("Begin"), nameArg("bEGIN")}), 1},
        {nativeCall(254, {nameArg("Begin"), nameArg("End")}), 0},
        {nativeCall(255, {nameArg("Begin"), nameArg("End")}), 1},
        {nativeCall(255, {nameArg("None"), Bytecode().nameConst(Name())}), 0},
        {nativeCall(114, {Bytecode().self(), Bytecode().objectConst(thing)}), 1},
        {nativeCall(114, {Bytecode().none(), Bytecode().objectConst(none)}), 1},
        {nativeCall(114, {Bytecode().self(), Bytecode().none()}), 0},
        {nativeCall(119, {Bytecode().self(), Bytecode().none()}), 1},
        {nativeCall(119, {Bytecode().none(), Bytecode().none()}), 0},
    };
    // The native numbers in this table fit in one byte, so the first byte of the code is enough to
    // name the failing native.
    for (const IntCase& c : cases)
        EXPECT_EQ(eval<int32_t>(c.code), c.expected) << "native " << int(c.code.bytes()[0]);
}

// The script goes on with 0 as the quotient, and the warning names the object and the function
// that were running.
TEST_F(OperatorNatives, IntDivisionByZeroWarnsAndGivesZero) {
    StderrCapture capture;
    EXPECT_EQ(eval<int32_t>(nativeCall(145, {intArg(9), intArg(0)})), 0);
    EXPECT_EQ(capture.text(), "script warning: divide by zero (Thing0 in Test.Thing.Run)\n");
}

// One in-place operation on a variable: its value before, the operation, the result and the value after.
struct InPlaceCase {
    // An int for the byte cases too, which cast it to uint8_t before storing it.
    int32_t before;
    uint8_t native;
    Bytecode operand; // empty for the increments and decrements
    // Differs from after in the post forms, which yield the old value: 165 on 5 yields 5 and
    // leaves 6.
    int32_t result;
    int32_t after;
};

TEST_F(OperatorNatives, IntVariablesChangedInPlace) {
    // Natives 159 and 160 take a float operand and truncate the outcome, so 7 times 0.5 is 3.5 and
    // becomes 3. NaN, or an outcome too large for an int such as 2 to the 30th times 4, becomes
    // the smallest int. Dividing by a zero of either sign leaves the variable as it was.
    const InPlaceCase cases[] = {
        {7, 159, floatArg(0.5f), 3, 3},
        {-7, 159, floatArg(0.5f), -3, -3},
        {7, 159, floatArg(std::numeric_limits<float>::quiet_NaN()), intMinValue, intMinValue},
        {1 << 30, 159, floatArg(4.0f), intMinValue, intMinValue},
        {7, 160, floatArg(0.0f), 7, 7},
        {7, 160, floatArg(-0.0f), 7, 7},
        {7, 160, floatArg(2.0f), 3, 3},
        {7, 160, floatArg(std::numeric_limits<float>::quiet_NaN()), intMinValue, intMinValue},
        {5, 161, intArg(3), 8, 8},
        {intMaxValue, 161, intArg(1), intMinValue, intMinValue},
        {5, 162, intArg(3), 2, 2},
        {5, 163, {}, 6, 6},
        {5, 164, {}, 4, 4},
        {5, 165, {}, 5, 6},
        {5, 166, {}, 5, 4},
        {intMaxValue, 165, {}, intMaxValue, intMinValue},
    };
    for (const InPlaceCase& c : cases) {
        value<int32_t>("Count") = c.before;
        // An empty operand means that the call is built with the variable as its single argument.
        const Bytecode code = c.operand.bytes().empty() ? nativeCall(c.native, {var("Count")})
                                                        : nativeCall(c.native, {var("Count"), c.operand});
        EXPECT_EQ(eval<int32_t>(code), c.result) << int(c.native) << " on " << c.before;
        EXPECT_EQ(value<int32_t>("Count"), c.after) << int(c.native) << " on " << c.before;
    }
}

// Bytes wrap at 256: 200 times 2 is 400 and leaves 144, and 3 less 5 leaves 254.
TEST_F(OperatorNatives, ByteVariablesChangedInPlace) {
    const InPlaceCase cases[] = {
        {16, 133, byteArg(16), 0, 0}, {200, 133, byteArg(2), 144, 144}, {7, 134, byteArg(2), 3, 3},
        {7, 134, byteArg(0), 7, 7},   {250, 135, byteArg(10), 4, 4},    {3, 136, byteArg(5), 254, 254},
        {255, 137, {}, 0, 0},         {0, 138, {}, 255, 255},           {255, 139, {}, 255, 0},
        {0, 140, {}, 0, 255},
    };
    StderrCapture capture;
    for (const InPlaceCase& c : cases) {
        value<uint8_t>("Small") = static_cast<uint8_t>(c.before);
        const Bytecode code = c.operand.bytes().empty() ? nativeCall(c.native, {var("Small")})
                                                        : nativeCall(c.native, {var("Small"), c.operand});
        EXPECT_EQ(eval<uint8_t>(code), c.result) << int(c.native) << " on " << c.before;
        EXPECT_EQ(value<uint8_t>("Small"), c.after) << int(c.native) << " on " << c.before;
    }
    // The table contains a byte division by zero, which keeps the 7 and, unlike the int quotient,
    // prints no warning.
    EXPECT_EQ(capture.text(), "");
}

// With nothing to write back to, the operator works on a temporary value: 10 by 2 is 5, and 3 more
// gives 8 while Count stays 10. On the constant 4 the pre form yields 5 and the post form 4.
TEST_F(OperatorNatives, InPlaceOperandThatIsNoVariableChangesNothing) {
    declareNative(145, PropertyKind::Int);
    value<int32_t>("Count") = 10;
    // The quotient's arguments name Count, but the quotient itself is no variable.
    EXPECT_EQ(eval<int32_t>(nativeCall(161, {nativeCall(145, {var("Count"), intArg(2)}), intArg(3)})), 8);
    EXPECT_EQ(value<int32_t>("Count"), 10);
    EXPECT_EQ(eval<int32_t>(nativeCall(163, {intArg(4)})), 5);
    EXPECT_EQ(eval<int32_t>(nativeCall(165, {intArg(4)})), 4);
}

// Run through exec, where the result is not asked for, to show that the write does not depend on
// it.
TEST_F(OperatorNatives, InPlaceChangeWithoutResultStillLands) {
    value<int32_t>("Count") = 5;
    exec(nativeCall(161, {var("Count"), intArg(3)}));
    EXPECT_EQ(value<int32_t>("Count"), 8);
    exec(nativeCall(166, {var("Count")}));
    EXPECT_EQ(value<int32_t>("Count"), 7);
    value<int32_t>("Numbers", 2) = 40;
    // The index comes before the array field. Element 2 goes from 40 to 39, and the 0 in element 1
    // shows that its neighbour is left alone.
    exec(nativeCall(162, {Bytecode().element().intConst(2).instance(field("Numbers")), intArg(1)}));
    EXPECT_EQ(value<int32_t>("Numbers", 2), 39);
    EXPECT_EQ(value<int32_t>("Numbers", 1), 0);

    // A variable of another object, through a context.
    UObject* second = makeObject<UObject>("Thing1", package("Test"), thingClass);
    // Gives second a Count that starts at 0, which the expected 4 depends on.
    initPropertyBlock(*second);
    value<UObject*>("Other") = second;
    exec(nativeCall(161, {Bytecode().context(var("Other"), var("Count")), intArg(4)}));
    // The context covers just the variable operand, so second's Count changes from 0 to 4 while
    // the Count of thing keeps its 7.
    EXPECT_EQ(valueOf<int32_t>(second, "Count"), 4);
    EXPECT_EQ(value<int32_t>("Count"), 7);
}

// The sum gives the order away: reading Count late makes it 6 plus 6, or 12, where reading it
// first would make it 5 plus 6, or 11.
TEST_F(OperatorNatives, InPlaceVariableIsReadAfterTheOtherOperand) {
    declareNative(163, PropertyKind::Int);
    value<int32_t>("Count") = 5;
    // Count += ++Count: the right operand makes Count 6 before the sum reads it.
    EXPECT_EQ(eval<int32_t>(nativeCall(161, {var("Count"), nativeCall(163, {var("Count")})})), 12);
    EXPECT_EQ(value<int32_t>("Count"), 12);
}

TEST_F(OperatorNatives, InPlaceOperandOfAnotherTypeIsNotWrittenThrough) {
    // A byte variable given where an int variable belongs: the sum is computed on a scratch copy.
    value<uint8_t>("Small") = 200;
    // The sum is a full int, since 300 does not fit in a byte. Finding 200 afterwards shows that
    // neither it nor its low byte, 44, was written back.
    EXPECT_EQ(eval<int32_t>(nativeCall(161, {var("Small"), intArg(100)})), 300);
    EXPECT_EQ(value<uint8_t>("Small"), 200);
}

// The right operand of && and || behind a skip token: Count is incremented when it is evaluated.
Bytecode shortCircuit(uint16_t native, bool left, uint16_t skipSize, const Bytecode& right) {
    Bytecode code;
    // The layout is the left operand, the skip token, a 16-bit count of bytes to jump and the
    // right operand; end then closes the argument list.
    code.native(native).boolConst(left).op(token::Skip).u16(skipSize).append(right);
    return code.end();
}

// A false left side decides 130 and a true one decides 132, yet the right side is passed over only
// if the skip token also carries a usable size. The result is the same either way, so Count has to
// tell the two apart.
TEST_F(OperatorNatives, ShortCircuitSkipsTheRightOperandOnlyWhenDecidedAndSkippable) {
    declareNative(163, PropertyKind::Int);
    struct Case {
        uint16_t native;
        bool left;
        bool skippable;
        int32_t result;
        bool rightEvaluated;
    };
    const Case cases[] = {
        {130, false, true, 0, false}, {130, false, false, 0, true}, {130, true, true, 1, true},
        {132, true, true, 1, false},  {132, true, false, 1, true},  {132, false, true, 1, true},
    };
    for (const Case& c : cases) {
        value<int32_t>("Count") = 0;
        const Bytecode right = nativeCall(163, {var("Count")});
        // The extra byte is the end token that shortCircuit appends, so a skip that is taken lands
        // just behind the argument list.
        const auto size = static_cast<uint16_t>(right.bytes().size() + 1);
        // Size 0 makes a skip that cannot be taken: the right operand is evaluated even when the
        // left one has decided.
        const Bytecode code = shortCircuit(c.native, c.left, c.skippable ? size : 0, right);
        EXPECT_EQ(eval<int32_t>(code), c.result) << c.native << " " << c.left << " " << c.skippable;
        EXPECT_EQ(value<int32_t>("Count"), c.rightEvaluated ? 1 : 0) << c.native << " " << c.left;
    }
    // Without a skip token both operands are evaluated.
    value<int32_t>("Count") = 0;
    EXPECT_EQ(eval<int32_t>(nativeCall(130, {boolArg(false), nativeCall(163, {var("Count")})})), 0);
    EXPECT_EQ(value<int32_t>("Count"), 1);
}

// The reference generator starts from the same seed, so the shared source must be at its first
// draw when this test begins. Limits of 0 and -4 give 0 without drawing, which is why the
// reference is not advanced for them.
TEST_F(OperatorNatives, RandomIntFollowsTheSharedSource) {
    std::mt19937 reference(12345);
    EXPECT_EQ(eval<int32_t>(nativeCall(167, {intArg(0)})), 0);
    EXPECT_EQ(eval<int32_t>(nativeCall(167, {intArg(-4)})), 0);
    EXPECT_EQ(eval<int32_t>(nativeCall(167, {intArg(1000)})), static_cast<int32_t>(reference() % 1000u));
    // A draw is made also when the value is not wanted.
    exec(nativeCall(167, {intArg(10)}));
    // Drops the number that the exec call used up, which keeps the two generators in step.
    reference();
    EXPECT_EQ(eval<int32_t>(nativeCall(167, {intArg(intMaxValue)})),
              static_cast<int32_t>(reference() % static_cast<uint32_t>(intMaxValue)));
}

} // namespace
} // namespace hv::test
