/*
 * Runs the float natives by number, each call assembled as bytecode and evaluated by the fixture,
 * and compares the results with tables of expected values. Natives that change their first operand
 * get a variable of Thing, so that the stored value is checked as well as the returned one. The
 * random native is matched draw by draw against a local generator, so the shared source must stand
 * at the start of the sequence for seed 12345 when that test begins.
 */
#include "NativeTest.h"

#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace hv::test {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

using FloatNatives = NativeTest;

// Equal bit for bit, or both NaN.
::testing::AssertionResult sameFloat(float actual, float expected) {
    // Plain equality would accept 0.0 where -0.0 is expected and would reject every NaN. NaNs
    // match as a kind, since their sign and payload bits may differ.
    if ((std::isnan(actual) && std::isnan(expected)) ||
        std::bit_cast<uint32_t>(actual) == std::bit_cast<uint32_t>(expected))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual << " (0x" << std::hex << std::bit_cast<uint32_t>(actual) << ") is not " << expected;
}

Bytecode call1(uint16_t native, float a) {
    return nativeCall(native, {floatArg(a)});
}
Bytecode call2(uint16_t native, float a, float b) {
    return nativeCall(native, {floatArg(a), floatArg(b)});
}
Bytecode call3(uint16_t native, float a, float b, float c) {
    return nativeCall(native, {floatArg(a), floatArg(b), floatArg(c)});
}

TEST_F(FloatNatives, Values) {
    struct Case {
        Bytecode code;
        float expected;
    };
    // A zero divisor gives an infinity or NaN in 172 but 0 in 173, whose nonzero results take the
    // dividend's sign. With a NaN operand, 244 gives back its first operand. 246 tests the lower
    // bound first: 5 with bounds 10 and 0 gives 10. 247 and 248 do not limit their first operand
    // to 0..1: 2 gives 1 + 2 * (3 - 1) = 5 in one and 3 * 4 - 2 * 8 = -4 in the other.
    const Case cases[] = {
        {call1(169, 0.0f), -0.0f},
        {call1(169, -2.5f), 2.5f},
        {call2(170, 2.0f, 10.0f), 1024.0f},
        {call2(170, 9.0f, 0.5f), 3.0f},
        {call2(171, 1.5f, -4.0f), -6.0f},
        {call2(172, 1.0f, 4.0f), 0.25f},
        {call2(172, 1.0f, 0.0f), inf},
        {call2(172, -1.0f, 0.0f), -inf},
        {call2(172, 0.0f, 0.0f), nan},
        {call2(173, 7.5f, 2.0f), 1.5f},
        {call2(173, -7.5f, 2.0f), -1.5f},
        {call2(173, 7.5f, -2.0f), 1.5f},
        {call2(173, 7.5f, 0.0f), 0.0f},
        {call2(173, -7.5f, -0.0f), 0.0f},
        {call2(174, 0.1f, 0.2f), 0.1f + 0.2f},
        {call2(175, 1.0f, 3.0f), -2.0f},
        {call1(186, -0.0f), 0.0f},
        {call1(186, -3.0f), 3.0f},
        {call1(187, 0.0f), 0.0f},
        {call1(188, 0.0f), 1.0f},
        {call1(189, 0.0f), 0.0f},
        {call1(190, 1.0f), static_cast<float>(std::numbers::pi / 4)},
        {call1(191, 0.0f), 1.0f},
        {call1(192, 1.0f), 0.0f},
        {call1(192, 0.0f), -inf},
        {call1(192, -1.0f), nan},
        {call1(193, 9.0f), 3.0f},
        {call1(193, -4.0f), 0.0f},
        {call1(193, 0.0f), 0.0f},
        {call1(193, nan), 0.0f},
        {call1(194, -3.0f), 9.0f},
        {call2(244, 2.0f, 1.0f), 1.0f},
        {call2(244, nan, 1.0f), nan},
        {call2(244, 1.0f, nan), 1.0f},
        {call2(245, 2.0f, 1.0f), 2.0f},
        {call2(245, 1.0f, nan), 1.0f},
        {call3(246, 5.0f, 0.0f, 10.0f), 5.0f},
        {call3(246, 5.0f, 10.0f, 0.0f), 10.0f},
        {call3(246, 20.0f, 10.0f, 0.0f), 0.0f},
        {call3(246, -1.0f, 0.0f, 10.0f), 0.0f},
        {call3(247, 2.0f, 1.0f, 3.0f), 5.0f},
        {call3(247, 0.25f, 0.0f, 8.0f), 2.0f},
        {call3(248, 0.5f, 0.0f, 10.0f), 5.0f},
        {call3(248, 0.0f, 3.0f, 10.0f), 3.0f},
        {call3(248, 1.0f, 3.0f, 10.0f), 10.0f},
        {call3(248, 2.0f, 0.0f, 1.0f), -4.0f},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(sameFloat(eval<float>(c.code), c.expected)) << "native " << int(c.code.bytes()[0]);
}

TEST_F(FloatNatives, Comparisons) {
    struct Case {
        uint16_t native;
        float a, b;
        int32_t expected;
    };
    // With a NaN operand only 181, the inequality, gives 1. The rows of 210 put its tolerance
    // between about 0.00005 and 0.0002.
    const Case cases[] = {
        {176, 1.0f, 2.0f, 1},    {176, 2.0f, 2.0f, 0},  {177, 3.0f, 2.0f, 1}, {178, 2.0f, 2.0f, 1},
        {179, 1.0f, 2.0f, 0},    {180, 0.0f, -0.0f, 1}, {181, 1.0f, 1.0f, 0}, {210, 1.0f, 1.00005f, 1},
        {210, 1.0f, 1.0002f, 0}, {176, nan, 1.0f, 0},   {177, nan, 1.0f, 0},  {178, nan, nan, 0},
        {179, 1.0f, nan, 0},     {180, nan, nan, 0},    {181, nan, nan, 1},   {210, nan, nan, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval<int32_t>(call2(c.native, c.a, c.b)), c.expected)
            << c.native << " " << c.a << " " << c.b;
}

TEST_F(FloatNatives, VariablesChangedInPlace) {
    struct Case {
        float before;
        uint16_t native;
        float b;
        float after;
    };
    const Case cases[] = {
        {1.5f, 182, 4.0f, 6.0f}, {3.0f, 183, 2.0f, 1.5f}, {3.0f, 183, 0.0f, inf},
        {0.0f, 183, 0.0f, nan},  {1.0f, 184, 0.5f, 1.5f}, {1.0f, 185, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        value<float>("Ratio") = c.before;
        EXPECT_TRUE(sameFloat(eval<float>(nativeCall(c.native, {var("Ratio"), floatArg(c.b)})), c.after))
            << c.native;
        EXPECT_TRUE(sameFloat(value<float>("Ratio"), c.after)) << c.native;
    }
    value<float>("Ratio") = 2.0f;
    // exec passes no place for the result, yet the variable must still change: 2 * 3 = 6.
    exec(nativeCall(182, {var("Ratio"), floatArg(3.0f)}));
    EXPECT_EQ(value<float>("Ratio"), 6.0f);
    // A constant first operand is no variable to store into, but the sum must still be returned.
    EXPECT_EQ(eval<float>(nativeCall(184, {floatArg(1.0f), floatArg(1.0f)})), 2.0f);
}

TEST_F(FloatNatives, RandomFloatsAreUnitFloatsOfTheSharedSource) {
    std::mt19937 reference(12345);
    for (int i = 0; i < 100; ++i) {
        // A float holds 24 significant bits, so draws from 0xFFFFFF80 up round to 2^32 and scale
        // to exactly 1. The native must then give 0.99999994, the largest float below 1.
        const float expected = static_cast<float>(reference()) * 0x1p-32f;
        const float got = eval<float>(nativeCall(195));
        EXPECT_EQ(got, expected >= 1.0f ? 0.99999994f : expected);
        EXPECT_LT(got, 1.0f);
    }
    // A call whose value is unwanted still uses up one draw, so the reference skips one too before
    // the next comparison.
    exec(nativeCall(195));
    reference();
    EXPECT_EQ(eval<float>(nativeCall(195)), static_cast<float>(reference()) * 0x1p-32f);
}

} // namespace
} // namespace hv::test
