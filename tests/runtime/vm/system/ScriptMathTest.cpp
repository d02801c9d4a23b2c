/*
 * Checks the integer, byte, float and random functions by calling them directly, with no bytecode
 * in between. The tables dwell on edges: wrapping, shift counts out of range, clamp bounds in
 * reverse, NaN and signed zeros. The remainder and the random source are held against the
 * library's fmod and mt19937, and bits are compared where two floats can be equal and still
 * differ.
 */
#include "core/FloatMath.h"
#include "core/IntMath.h"
#include "vm/system/RandomSource.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>

namespace hv::vm {
namespace {

constexpr int32_t intMinValue = std::numeric_limits<int32_t>::min();
constexpr int32_t intMaxValue = std::numeric_limits<int32_t>::max();

// Shift counts keep their low five bits, so 33 acts as 1, 34 as 2 and -1 as 31. Shifting -1 left
// by -1 therefore leaves just the top bit, which is the smallest int.
TEST(IntMath, WrapsAndMasksShiftCounts) {
    EXPECT_EQ(intDivide(-7, 2), -3);
    EXPECT_EQ(intDivide(intMinValue, -1), intMinValue);
    EXPECT_EQ(intNegate(intMinValue), intMinValue);
    EXPECT_EQ(intAdd(intMaxValue, 1), intMinValue);
    EXPECT_EQ(intSubtract(intMinValue, 1), intMaxValue);
    EXPECT_EQ(intMultiply(0x10000, 0x10000), 0);
    EXPECT_EQ(intMultiply(intMaxValue, 2), -2);
    EXPECT_EQ(intShiftLeft(1, 33), 2);
    EXPECT_EQ(intShiftLeft(1, 31), intMinValue);
    EXPECT_EQ(intShiftLeft(-1, -1), intMinValue);
    EXPECT_EQ(intShiftRight(-16, 2), -4);
    EXPECT_EQ(intShiftRight(-16, 34), -4);
    // The logical shift brings in zeros from the left, so the top four ones of -1 end up as 15.
    EXPECT_EQ(intShiftRightLogical(-1, 28), 15);
    EXPECT_EQ(intComplement(0), -1);
}

TEST(IntMath, ClampTestsLowBoundFirst) {
    EXPECT_EQ(intClamp(5, 0, 10), 5);
    EXPECT_EQ(intClamp(-1, 0, 10), 0);
    EXPECT_EQ(intClamp(11, 0, 10), 10);
    EXPECT_EQ(intClamp(5, 10, 0), 10);
    EXPECT_EQ(intClamp(20, 10, 0), 0);
    // The value 10 is not below the low bound 10, so it goes on to the high test and becomes 0.
    EXPECT_EQ(intClamp(10, 10, 0), 0);
}

TEST(IntMath, BytesWrap) {
    EXPECT_EQ(byteMultiply(16, 16), 0);
    EXPECT_EQ(byteAdd(255, 1), 0);
    EXPECT_EQ(byteSubtract(0, 1), 255);
}

TEST(FloatMath, EdgeRules) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(floatRemainder(7.5f, 2.0f), 1.5f);
    EXPECT_EQ(floatRemainder(-7.5f, 2.0f), -1.5f);
    // Here fmod would give NaN; this function gives 0 for a zero divisor of either sign.
    EXPECT_EQ(floatRemainder(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(floatRemainder(5.0f, -0.0f), 0.0f);
    // These two lines place the tolerance between 0.00005 and 0.0002 for values near 1.
    EXPECT_TRUE(floatAboutEqual(1.0f, 1.00005f));
    EXPECT_FALSE(floatAboutEqual(1.0f, 1.0002f));
    EXPECT_FALSE(floatAboutEqual(nan, nan));
    EXPECT_EQ(floatSqrt(-4.0f), 0.0f);
    EXPECT_EQ(floatSqrt(nan), 0.0f);
    EXPECT_EQ(floatSqrt(9.0f), 3.0f);
    // Bits are compared because 0.0f and -0.0f are equal as floats.
    EXPECT_EQ(std::bit_cast<uint32_t>(floatNegate(0.0f)), 0x80000000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(floatAbs(-0.0f)), 0u);
    EXPECT_TRUE(std::isnan(floatAbs(nan)));
    EXPECT_EQ(floatMin(2.0f, 1.0f), 1.0f);
    // A comparison with NaN is false, and the first operand is then kept: NaN in first place
    // stays, NaN in second place gives way to 1.
    EXPECT_TRUE(std::isnan(floatMin(nan, 1.0f)));
    EXPECT_EQ(floatMin(1.0f, nan), 1.0f);
    EXPECT_EQ(floatMax(1.0f, nan), 1.0f);
    EXPECT_EQ(floatClamp(5.0f, 10.0f, 0.0f), 10.0f);
    EXPECT_EQ(floatClamp(20.0f, 10.0f, 0.0f), 0.0f);
    // The factor comes first and is not limited to 1: 1 plus 2 times the distance 2 is 5.
    EXPECT_EQ(floatLerp(2.0f, 1.0f, 3.0f), 5.0f);
    EXPECT_EQ(floatSmerp(0.5f, 0.0f, 10.0f), 5.0f);
    EXPECT_EQ(floatSmerp(0.0f, 3.0f, 10.0f), 3.0f);
    EXPECT_EQ(floatSmerp(1.0f, 3.0f, 10.0f), 10.0f);
}

// Whole operands take an integer remainder: every bit of the result, the sign of a zero included, is
// fmod's, at the edges of the integer range and for random bit patterns alike.
TEST(FloatMath, RemainderGivesFmodBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The large values sit at two borders: 16777216 is where floats stop holding each whole
    // number, and 2147483520 is the last float below 2147483648, which no longer fits an int32_t.
    const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, 7.0f, -7.0f, 3.5f, 16777216.0f, 16777217.0f,
                           2147483520.0f, -2147483520.0f, 2147483648.0f, -2147483648.0f, 1e30f, 1e-30f, inf,
                           -inf, nan};
    // A NaN matches another NaN whatever its bits; other results must match bit for bit, so 0 and
    // -0 count as different.
    auto same = [](float a, float b) {
        const float expected = std::fmod(a, b);
        const float actual = floatRemainder(a, b);
        if (std::isnan(expected))
            return std::isnan(actual);
        return std::bit_cast<uint32_t>(actual) == std::bit_cast<uint32_t>(expected);
    };
    for (float a : edges) {
        for (float b : edges) {
            // Zero divisors are left out because there the function departs from fmod.
            if (b != 0.0f) {
                EXPECT_TRUE(same(a, b)) << a << " % " << b;
            }
        }
    }
    // The remainder is zero but keeps the dividend's minus sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(floatRemainder(-14.0f, 7.0f)), 0x80000000u);
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Shifting right by 0 to 30 bits spreads the operands from tiny numbers to the full int
        // range.
        const auto whole = static_cast<float>(static_cast<int32_t>(random()) >> (random() % 31));
        const auto divisor = static_cast<float>(static_cast<int32_t>(random()) >> (random() % 31));
        const float bits = std::bit_cast<float>(static_cast<uint32_t>(random()));
        // The last two pairs mix a whole operand with random bits, which may be a fraction, an
        // infinity or NaN.
        for (const auto& [a, b] : {std::pair{whole, divisor}, std::pair{bits, divisor}, std::pair{whole, bits}}) {
            if (b != 0.0f) {
                ASSERT_TRUE(same(a, b)) << a << " % " << b;
            }
        }
    }
}

// The shared source must still be at its first draw here, since it is compared with a freshly
// seeded generator. The limits 0 and -5 take no draw, so first still matches the call with 1000.
TEST(RandomSource, FollowsMt19937SeededWith12345) {
    std::mt19937 reference(12345);
    const uint32_t first = static_cast<uint32_t>(reference());
    EXPECT_EQ(randomInt(0), 0);
    EXPECT_EQ(randomInt(-5), 0);
    EXPECT_EQ(randomInt(1000), static_cast<int32_t>(first % 1000u));
    const uint32_t second = static_cast<uint32_t>(reference());
    EXPECT_EQ(randomUnitFloat(), static_cast<float>(second) * 0x1p-32f);
    for (int i = 0; i < 1000; ++i) {
        const float unit = randomUnitFloat();
        EXPECT_GE(unit, 0.0f);
        EXPECT_LT(unit, 1.0f);
        const uint32_t draw = static_cast<uint32_t>(reference());
        const float expected = static_cast<float>(draw) * 0x1p-32f;
        // A draw close to 2 to the 32nd rounds up when turned into a float: 4294967295 becomes
        // 4294967296 and would give 1.0. The largest unit float takes its place, which keeps the
        // result below 1.
        EXPECT_EQ(unit, expected >= 1.0f ? largestUnitFloat : expected);
    }
}

} // namespace
} // namespace hv::vm
