/*
 * Pins down the numeric helpers the lighting code builds on: a fast square root, guarded
 * truncation to 64 bits, sine and cosine by 65536-step angles, a rounding floor, and the noise
 * tables. The noise test runs a plain reimplementation, NoiseOracle, in lockstep with the shared
 * LightNoise instance and compares both tables exactly after each tick. That works only while both
 * draw random numbers in the same order from the same starting state.
 */
#include "render/lighting/LightTables.h"
#include "geometry/Coords.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace hv {
namespace {

TEST(LightTables, FastSqrtIsCloseToSqrtAndExactAtPowersOfFour) {
    EXPECT_EQ(fastSqrt(1.0f), 1.0f);
    EXPECT_EQ(fastSqrt(4.0f), 2.0f);
    EXPECT_EQ(fastSqrt(16.0f), 4.0f);
    EXPECT_EQ(std::bit_cast<uint32_t>(fastSqrt(2.0f)), 0x3fb504f3u);
    // Sweeps sixty decades in steps of about 0.16 percent, so many mantissas are met with both odd
    // and even exponents.
    for (double e = -30.0; e <= 30.0; e += 0.0007) {
        const float x = static_cast<float>(std::pow(10.0, e));
        const float exact = std::sqrt(x);
        ASSERT_LE(std::fabs(fastSqrt(x) - exact), exact * 0x1p-11f) << x;
    }
}

TEST(LightTables, TruncationGuard) {
    EXPECT_EQ(truncGuarded(-3.9), -3);
    EXPECT_EQ(truncGuarded(9.1e18), static_cast<int64_t>(9.1e18));
    // 9.2e18 would still fit in int64_t, but the accepted range ends a little below the type's
    // limit.
    EXPECT_EQ(truncGuarded(9.2e18), 0);
    EXPECT_EQ(truncGuarded(-1e300), 0);
    EXPECT_EQ(truncGuarded(NAN), 0);
    // On failure the output must keep its old value, so callers can preset a default.
    int64_t out = 42;
    EXPECT_FALSE(truncInRange(INFINITY, out));
    EXPECT_EQ(out, 42);
}

TEST(LightTables, TableAnglesWrapAnyWidth) {
    // A quarter turn from anywhere that is the same angle mod 65536, however far out.
    for (const int64_t turns :
         {int64_t{0}, int64_t{-1}, int64_t{32768}, int64_t{1} << 40, -(int64_t{1} << 46)}) {
        const int64_t a = turns * 65536 + 16384;
        EXPECT_EQ(tableSine(a), 1.0f) << turns;
        EXPECT_NEAR(tableCosine(a), 0.0f, 1e-6f) << turns;
        EXPECT_EQ(tableCosine(a - 16384), 1.0f) << turns;
    }
    // The low 16 bits of INT64_MAX are 65535.
    EXPECT_EQ(tableCosine(INT64_MAX), angleCosine(65535));
    EXPECT_EQ(tableSine(-4), angleSine(65532));
}

// The results match rounding x − 0.5 half to even: 3.0 becomes 2.5 and gives 2, while 2.0 becomes
// 1.5 and also gives 2. An odd whole number therefore comes out one lower, unlike a true floor.
TEST(LightTables, FloorByRoundRoundsHalfToEven) {
    EXPECT_EQ(floorByRound(3.0f), 2.0f);
    EXPECT_EQ(floorByRound(2.0f), 2.0f);
    EXPECT_EQ(floorByRound(2.7f), 2.0f);
    EXPECT_EQ(floorByRound(0.25f), 0.0f);
}

// The noise tables as the generator drives them, kept beside LightNoise's: A fresh per tick; B and C
// re-drawn on the first tick and after a jump, else gliding.
struct NoiseOracle {
    std::mt19937 rng{12345u};
    float a[256]{}, b[256]{}, c[256]{};
    int64_t last = 0;

    float draw() { return std::generate_canonical<float, 32>(rng); }

    void tick(double t) {
        for (float& v : a)
            v = draw();
        const int64_t k = static_cast<int64_t>(t * 35.0);
        // A zero last tick doubles as the never-ticked state. Gaps stop at 15 because 16 ticks
        // would advance the window below by 256 entries, making its ends equal and leaving it
        // empty.
        if (last == 0 || k - last < 0 || k - last > 15) {
            for (int i = 0; i < 256; ++i) {
                b[i] = draw();
                c[i] = (a[i] - b[i]) / 16.0f;
            }
        } else {
            // Sixteen entries per tick get a new slope towards the fresh A, and the others glide.
            // From tick 100 to 103 the window is 64 to 111. With no tick passed, both loops are
            // empty and B stays put.
            const int lo = static_cast<int>((16 * last) % 256), hi = static_cast<int>((16 * k) % 256);
            for (int i = lo; i != hi; i = (i + 1) % 256)
                c[i] = (a[i] - b[i]) / 16.0f;
            for (int i = hi; i != lo; i = (i + 1) % 256)
                b[i] += c[i] * static_cast<float>(k - last);
        }
        for (float& v : b)
            v = std::fmin(1.0f, std::fmax(0.0f, v));
        last = k;
    }
};

void expectTables(const NoiseOracle& oracle, const char* step) {
    for (uint32_t i = 0; i < 256; ++i) {
        ASSERT_EQ(lightNoise(i), oracle.a[i]) << step << " A[" << i << "]";
        // Reading at i + 256 also checks that the index wraps.
        ASSERT_EQ(smoothLightNoise(i + 256), oracle.b[i]) << step << " B[" << i << "]";
    }
}

TEST(LightTables, NoiseFollowsTheGeneratorThroughEveryKindOfTick) {
    NoiseOracle oracle;
    LightNoise& noise = LightNoise::instance();
    // The instance is shared across the process, so it must return to its starting state to match
    // a new oracle.
    noise.restart();
    // Times in the middle of a tick, so that t × 35 truncates to the tick itself.
    auto at = [](int64_t tick) { return (static_cast<double>(tick) + 0.5) / 35.0; };
    noise.tick(at(100));
    oracle.tick(at(100));
    expectTables(oracle, "first");
    float before[256];
    for (uint32_t i = 0; i < 256; ++i)
        before[i] = smoothLightNoise(i);
    noise.tick(at(100));
    oracle.tick(at(100));
    expectTables(oracle, "same time");
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(smoothLightNoise(i), before[i]) << "the same tick moves nothing";
    int64_t tick = 100;
    // Gaps of 1 to 15 cover each length that still glides; the 16 that follows is the shortest
    // jump.
    for (int64_t step = 1; step <= 15; ++step) {
        tick += step;
        noise.tick(at(tick));
        oracle.tick(at(tick));
        expectTables(oracle, "step");
    }
    tick += 16;
    noise.tick(at(tick));
    oracle.tick(at(tick));
    expectTables(oracle, "jump");
    noise.tick(at(tick - 1));
    oracle.tick(at(tick - 1));
    expectTables(oracle, "back");
    for (uint32_t i = 0; i < 256; ++i) {
        EXPECT_GE(smoothLightNoise(i), 0.0f);
        EXPECT_LE(smoothLightNoise(i), 1.0f);
    }
}

} // namespace
} // namespace hv
