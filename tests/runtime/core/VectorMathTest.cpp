/*
 * Checks vector and rotator arithmetic against values worked out separately: by hand, with sinf,
 * or in double precision. Rotator components are integers with 65536 units to a full turn, so a
 * quarter turn is 16384 and values a whole turn apart mean the same angle. The later tests cover
 * conversion from float to int at its limits and the random functions, which are compared with a
 * second generator started from the same seed.
 */
#include "core/VectorMath.h"
#include "core/RotatorSine.h"
#include "vm/system/RandomSource.h"
#include "vm/system/RandomVectors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace hv::vm {
namespace {

constexpr float tolerance = 1e-6f;
constexpr int32_t intMinValue = std::numeric_limits<int32_t>::min();

// Compares by component. Tests that pile up more rounding pass a wider limit.
void expectNear(const Vector& actual, const Vector& expected, float within = tolerance) {
    EXPECT_NEAR(actual.x, expected.x, within);
    EXPECT_NEAR(actual.y, expected.y, within);
    EXPECT_NEAR(actual.z, expected.z, within);
}

void expectEq(const Rotator& actual, const Rotator& expected) {
    EXPECT_EQ(actual.pitch, expected.pitch);
    EXPECT_EQ(actual.yaw, expected.yaw);
    EXPECT_EQ(actual.roll, expected.roll);
}

// The axes worked out in double precision from the angles alone.
RotatorAxes analyticAxes(const Rotator& r) {
    // The mask brings any component into one turn before it is scaled: -16384 becomes 49152, three
    // quarters of a turn.
    const auto angle = [](int32_t c) { return (c & 0xFFFF) * 2.0 * M_PI / 65536.0; };
    const double p = angle(r.pitch), y = angle(r.yaw), q = angle(r.roll);
    // Narrowing to float comes last, so the reference carries a single rounding for each
    // component.
    const auto f = [](double v) { return static_cast<float>(v); };
    RotatorAxes a;
    a.x = {f(cos(p) * cos(y)), f(cos(p) * sin(y)), f(sin(p))};
    a.y = {f(sin(q) * sin(p) * cos(y) - cos(q) * sin(y)), f(sin(q) * sin(p) * sin(y) + cos(q) * cos(y)),
           f(-sin(q) * cos(p))};
    a.z = {f(-(cos(q) * sin(p) * cos(y) + sin(q) * sin(y))), f(cos(y) * sin(q) - cos(q) * sin(p) * sin(y)),
           f(cos(q) * cos(p))};
    return a;
}

TEST(VectorMath, RotatorSineStepsAQuarterOfAUnitAtATime) {
    // Every one of the 16384 steps is sinf of the float product; the angle's low two bits never count.
    for (int32_t step = 0; step < 16384; ++step) {
        // Four units make one step, so 16384 steps cover the turn, and the factor is a full turn
        // in radians divided by 16384.
        const float expected = ::sinf(static_cast<float>(step) * 0.0003834952f);
        ASSERT_EQ(rotatorSine(step * 4), expected) << step;
        // Adding 3 changes just the low two bits and adding 65536 * 7 makes seven whole turns.
        // Neither may change the result, not even in the last bit.
        ASSERT_EQ(rotatorSine(step * 4 + 3 + 65536 * 7), expected) << step;
    }
    // -4 shifted right by two is -1, which wraps to step 16383, the last one of the turn.
    EXPECT_EQ(rotatorSine(-4), ::sinf(16383 * 0.0003834952f)) << "the shift keeps the sign";
    // The cosine is the sine a quarter turn further on: 16384 units are 4096 steps.
    EXPECT_EQ(rotatorCosine(0), ::sinf(4096 * 0.0003834952f));
    EXPECT_NEAR(rotatorCosine(32768), -1.0f, 1e-6f);
    // INT_MAX + 16384 wraps to 0x80003FFF, whose step is 4095: a quarter turn less one step.
    EXPECT_EQ(rotatorCosine(std::numeric_limits<int32_t>::max()), ::sinf(4095 * 0.0003834952f));
}

TEST(VectorMath, AxesOfQuarterTurnsAndWrappedComponents) {
    const RotatorAxes zero = rotatorAxes({});
    EXPECT_EQ(zero.x.x, 1.0f);
    EXPECT_EQ(zero.y.y, 1.0f);
    EXPECT_EQ(zero.z.z, 1.0f);
    // A quarter turn of yaw takes the x axis onto y, and the same turn of pitch takes it onto z.
    expectNear(rotatorAxes({0, 16384, 0}).x, {0, 1, 0});
    expectNear(rotatorAxes({16384, 0, 0}).x, {0, 0, 1});
    // These mix negative components, more than a full turn and more than half a turn. All are
    // multiples of 4, so the dropped low bits cost no accuracy against the analytic axes.
    for (const Rotator r : {Rotator{1000, -20000, 7000}, Rotator{-16384, 65536 + 12000, 40000}}) {
        const RotatorAxes got = rotatorAxes(r), want = analyticAxes(r);
        expectNear(got.x, want.x, 1e-4f);
        expectNear(got.y, want.y, 1e-4f);
        expectNear(got.z, want.z, 1e-4f);
    }
}

TEST(VectorMath, RotateAndFrame) {
    expectNear(rotateVector({1, 0, 0}, {0, 16384, 0}), {0, 1, 0});
    // The opposite direction to the line above: world y, seen from a frame turned by a quarter,
    // lies along its x axis.
    expectNear(vectorInFrame({0, 1, 0}, {0, 16384, 0}), {1, 0, 0});
    expectNear(rotateVector({1, 0, 0}, {0, 65536 + 16384, 0}), {0, 1, 0});
    expectNear(vectorInFrame({0, 1, 0}, {0, 65536 + 16384, 0}), {1, 0, 0});
    // Rotating into the frame undoes the rotation.
    const Rotator r{3000, -9000, 12345};
    expectNear(vectorInFrame(rotateVector({1, 2, 3}, r), r), {1, 2, 3}, 1e-5f);
}

TEST(VectorMath, LengthsAndUnitVectors) {
    EXPECT_EQ(vectorSize({3, 0, 4}), 5.0f);
    const Vector unit = unitVector({3, 0, 4});
    EXPECT_EQ(unit.x, 0.6f);
    EXPECT_EQ(unit.y, 0.0f);
    EXPECT_EQ(unit.z, 0.8f);
    // A vector this short gives zero and is not divided by its length, while 0.001 below is long
    // enough to be scaled to 1.
    const Vector tiny = unitVector({0.00001f, 0, 0});
    EXPECT_EQ(tiny.x, 0.0f);
    EXPECT_EQ(unitVector({0.001f, 0, 0}).x, 1.0f);
    EXPECT_EQ(dotProduct({1, 2, 3}, {4, 5, 6}), 32.0f);
    expectNear(crossProduct({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
}

TEST(VectorMath, Mirror) {
    // The normal need not have unit length. It is first scaled to (0, 1, 0), the dot product is
    // -1, and subtracting twice that times the normal turns y from -1 into 1.
    expectNear(mirrorVector({1, -1, 0}, {0, 2, 0}), {1, 1, 0});
    // A normal too short to have a direction leaves the vector as it was.
    const Vector unchanged = mirrorVector({1, -1, 5}, {0.00001f, 0, 0});
    EXPECT_EQ(unchanged.x, 1.0f);
    EXPECT_EQ(unchanged.y, -1.0f);
    EXPECT_EQ(unchanged.z, 5.0f);
}

TEST(VectorMath, OrthoRotationOfAxes) {
    expectEq(orthoRotation({1, 0, 0}, {0, 1, 0}, {0, 0, 1}), {0, 0, 0});
    expectEq(orthoRotation({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}), {16384, 0, 0});
    // The axes of a rotator give that rotator back, within two units.
    for (const Rotator r :
         {Rotator{1000, 2000, 3000}, Rotator{-8000, 30000, -12000}, Rotator{16000, -32000, 100},
          Rotator{0, -16384, 16384}, Rotator{-15000, 5, 32000}}) {
        const RotatorAxes axes = rotatorAxes(r);
        // Both sides are normalised before comparing, since equal angles may come back a whole
        // turn apart.
        const Rotator back = normalizeRotator(orthoRotation(axes.x, axes.y, axes.z));
        const Rotator want = normalizeRotator(r);
        EXPECT_NEAR(back.pitch, want.pitch, 2);
        EXPECT_NEAR(back.yaw, want.yaw, 2);
        EXPECT_NEAR(back.roll, want.roll, 2);
    }
}

TEST(VectorMath, RotatorArithmetic) {
    // The result range is -32768 to 32767. Half a turn therefore comes out negative, and 98304
    // less one turn is 32768, which becomes -32768 as well.
    expectEq(normalizeRotator({65535, 32768, 98304}), {-1, -32768, -32768});
    expectEq(divideRotator({100, 200, 300}, 4.0f), {25, 50, 75});
    // Division by zero does not trap: each component gives the smallest int, even 0 / 0 and the
    // negative one.
    expectEq(divideRotator({100, 0, -300}, 0.0f), {intMinValue, intMinValue, intMinValue});
    expectEq(scaleRotator({1, 1, 1}, 0.5f), {0, 0, 0});
    // Fractions are cut towards zero, so -1.5 becomes -1 and not -2.
    expectEq(scaleRotator({-3, 3, 7}, 0.5f), {-1, 1, 3});
    // Sums and differences wrap around in 32 bits instead of stopping at the limits.
    expectEq(addRotators({2147483647, 0, 0}, {1, 0, 0}), {intMinValue, 0, 0});
    expectEq(subtractRotators({intMinValue, 5, 0}, {1, 7, 0}), {2147483647, -2, 0});
}

TEST(VectorMath, WrappedTruncationKeepsTheAngle) {
    // The value is cut to a whole number and its low 32 bits are kept. 2^32 + 2^20 gives 2^20, and
    // -3·2^30 plus 2^32 gives 2^30. As 2^32 is a whole number of turns, the angle is unchanged.
    // 1e30 as a float is a multiple of 2^32 and so gives 0, as do NaN and infinity.
    const struct {
        float in;
        int32_t out;
    } cases[] = {
        {1.9f, 1},
        {-1.9f, -1},
        {2147483648.0f, intMinValue},  // 2^31
        {-2147483648.0f, intMinValue}, // −2^31 fits
        {4294967296.0f + 1024.0f * 1024.0f, 1048576},
        {-3221225472.0f, 1073741824}, // −3·2^30
        {1e30f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(floatToIntWrapped(c.in), c.out) << c.in;
}

TEST(VectorMath, SaturatedTruncationHoldsToTheIntRange) {
    // Values out of range stop at the nearest limit. 2147483647 itself has no float, so 2^31 is
    // the first value that has to be held back. NaN has no nearest limit and gives 0.
    const struct {
        float in;
        int32_t out;
    } cases[] = {
        {1.9f, 1},
        {-1.9f, -1},
        {2147483520.0f, 2147483520}, // the largest float below 2^31
        {2147483648.0f, 2147483647},
        {-2147483648.0f, intMinValue},
        {-1e30f, intMinValue},
        {1e30f, 2147483647},
        {std::numeric_limits<float>::infinity(), 2147483647},
        {-std::numeric_limits<float>::infinity(), intMinValue},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(floatToIntSaturated(c.in), c.out) << c.in;
}

TEST(VectorMath, RandomDrawsFollowTheSharedSource) {
    // The comparison holds while nothing in this process has drawn from the shared source before,
    // because the reference starts at the first number of the seed.
    std::mt19937 reference(randomSeed);
    const Rotator two = randomRotator(false);
    EXPECT_EQ(two.pitch, static_cast<int32_t>(reference() & 0xFFFF));
    EXPECT_EQ(two.yaw, static_cast<int32_t>(reference() & 0xFFFF));
    // No roll is wanted, so no number is drawn for it. The next rotator's pitch must then match
    // the third number of the reference.
    EXPECT_EQ(two.roll, 0);
    const Rotator three = randomRotator(true);
    EXPECT_EQ(three.pitch, static_cast<int32_t>(reference() & 0xFFFF));
    EXPECT_EQ(three.yaw, static_cast<int32_t>(reference() & 0xFFFF));
    EXPECT_EQ(three.roll, static_cast<int32_t>(reference() & 0xFFFF));
    // A random direction uses whole tries of three draws.
    const Vector first = randomUnitVector();
    EXPECT_NEAR(vectorSize(first), 1.0f, 1e-6f);
    // The number of tries is not reported, so one more draw serves as a marker to be found in the
    // reference.
    const uint32_t next = randomDraw();
    bool continuesAfterWholeTries = false;
    for (int tries = 1; tries <= 20 && !continuesAfterWholeTries; ++tries) {
        reference.discard(3);
        // Looking ahead happens on a copy, so the reference itself moves on by exactly three
        // numbers for each try.
        std::mt19937 ahead = reference;
        continuesAfterWholeTries = static_cast<uint32_t>(ahead()) == next;
    }
    EXPECT_TRUE(continuesAfterWholeTries);
    for (int i = 0; i < 200; ++i)
        EXPECT_NEAR(vectorSize(randomUnitVector()), 1.0f, 1e-6f);
}

} // namespace
} // namespace hv::vm
