/*
 * Checks lighting at single points against closed forms: the falloff table, small blend and pan
 * helpers, the brightness shapes of the light effects, and the fog a ray gathers in a volume
 * light. The effect tests build a light actor through the shared fixture, turn it into a
 * LightSource with makeLightSource, then hand that to lightEffectAt or lightEffectByte with a
 * point, a surface normal and a time. Several expected values use lightFalloff itself, so look at
 * the falloff test first when many fail together. Volume lights are compared with a slow numeric
 * integral instead.
 */
#include "render/lighting/LightEffects.h"
#include "render/lighting/VolumeLight.h"
#include "render/lighting/LightFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv {
namespace {

using test::setProperty;

// The argument is squared distance over squared radius, as the steady-light test passes it. Entry
// 0 stands for v² = 1/4096 rather than 0, so the value at the light is slightly under 1. Ratios
// past the end, infinity and NaN must give 0 instead of indexing beyond the table.
TEST(LightFalloff, TableEnds) {
    EXPECT_FLOAT_EQ(lightFalloff(0.0f), 1.0f - 3.0f / 4096.0f + 2.0f / std::pow(4096.0f, 1.5f));
    EXPECT_EQ(lightFalloff(4095.5f / 4093.0f), 0.0f);
    EXPECT_EQ(lightFalloff(4094.6f / 4093.0f), 0.0f) << "index 4095 is v = 1";
    EXPECT_GT(lightFalloff(4000.0f / 4093.0f), 0.0f);
    EXPECT_EQ(lightFalloff(2.0f), 0.0f);
    EXPECT_EQ(lightFalloff(INFINITY), 0.0f);
    EXPECT_EQ(lightFalloff(NAN), 0.0f);
    // Half way: index 2047 (2046.5 rounds to even), v = sqrt(2048 / 4096).
    const float v = std::sqrt(0.5f);
    EXPECT_FLOAT_EQ(lightFalloff(0.5f), 1.0f - 3.0f * v * v + 2.0f * v * v * v);
}

TEST(LightEffects, SmallHelpers) {
    EXPECT_EQ(screenBlend127(127, 127), 127);
    // 127 acts as one: a + b − a·b/127, where 5000/127 = 39.37 is cut to 39, giving 111.
    EXPECT_EQ(screenBlend127(100, 50), 100 + 50 - 39);
    EXPECT_EQ(panOffset(1.0, 1.0f), static_cast<float>((35 * 256) & 0x3ffff) / 256.0f);
    // The mask keeps 18 bits of a value scaled by 256, so the offset wraps at 1024 and 35000
    // leaves 184. A product too large to convert, or NaN, gives 0.
    EXPECT_EQ(panOffset(1000.0, 1.0f), static_cast<float>((35000 * 256) & 0x3ffff) / 256.0f);
    EXPECT_EQ(panOffset(1e300, 1.0f), 0.0f);
    EXPECT_EQ(panOffset(1.0, NAN), 0.0f);
    EXPECT_FLOAT_EQ(wavyPanU(0.0f), 4.0f);
    EXPECT_FLOAT_EQ(wavyPanV(0.0f), 8.0f);
}

// Lights of radius 100 (LightRadius 3) at the origin, evaluated on points of the +x axis whose surface
// faces the light.
class LightEffectAt : public test::LightActorTest {
protected:
    LightSource source(uint8_t effect) {
        UObject* actor = light({}, 3, 1, effect);
        return makeLightSource(*actor, {});
    }
    // Points from the +x axis straight back to the light, so incidence is 1 and drops out of the
    // expected values.
    static constexpr Vector facing{-1.0f, 0.0f, 0.0f};
};

TEST_F(LightEffectAt, ShapesWithoutFalloff) {
    // Linear: 1.02 − d/r, so 1.02 at the light and a full byte.
    const LightSource linear = source(13);
    EXPECT_FLOAT_EQ(lightEffectAt(linear, {0.001f, 0, 0}, facing, 0.0f), 1.02f - 0.00001f);
    // 1.02 × 255 is about 260, so the byte has to be clamped.
    EXPECT_EQ(lightEffectByte(linear, {0.001f, 0, 0}, facing, 255, 0.0f), 255);
    EXPECT_NEAR(lightEffectAt(linear, {50, 0, 0}, facing, 0.0f), 0.52f, 1e-3f);
    EXPECT_EQ(lightEffectAt(linear, {102, 0, 0}, facing, 0.0f), 0.0f);
    // Shell: peaks at 0.9 r, nothing inside 0.8 r.
    const LightSource shell = source(14);
    EXPECT_NEAR(lightEffectAt(shell, {90, 0, 0}, facing, 0.0f), 1.0f, 5e-3f);
    EXPECT_EQ(lightEffectAt(shell, {70, 0, 0}, facing, 0.0f), 0.0f);
    // Cylinder: 1 − ρ²/r², whatever the height and the normal.
    const LightSource cylinder = source(17);
    // ρ² = 2500 against r² = 10000 gives 0.75 although the point is 500 up, where a spherical
    // cutoff would give 0.
    EXPECT_FLOAT_EQ(lightEffectAt(cylinder, {0, 50, 500}, {0, 0, 1}, 0.0f), 0.75f);
    EXPECT_EQ(lightEffectAt(cylinder, {0, 150, 0}, {0, 0, 1}, 0.0f), 0.0f);
}

TEST_F(LightEffectAt, BytesOfShapedEffectsRoundDown) {
    // Cylinder at ρ² = 7500: v = 0.25 exactly, so v × scale lands on halves and whole numbers.
    const LightSource cylinder = source(17);
    const Vector p{0.0f, std::sqrt(7500.0f), 0.0f};
    // The byte checks below rest on this value being a quarter.
    ASSERT_FLOAT_EQ(lightEffectAt(cylinder, p, {0, 0, 1}, 0.0f), 0.25f);
    EXPECT_EQ(lightEffectByte(cylinder, p, {0, 0, 1}, 10, 0.0f), 2); // nearbyint(2.0)
    // 14 × 0.25 = 3.5 separates this rule from plain half-to-even rounding, which would give 4:
    // half is taken off before rounding.
    EXPECT_EQ(lightEffectByte(cylinder, p, {0, 0, 1}, 14, 0.0f), 3); // nearbyint(3.0)
    EXPECT_EQ(lightEffectByte(cylinder, p, {0, 0, 1}, 4000, 0.0f), 255);
    EXPECT_EQ(lightEffectByte(cylinder, p, {0, 0, 1}, -10, 0.0f), 0);
}

TEST_F(LightEffectAt, SteadyIsFalloffTimesIncidence) {
    const LightSource steady = source(0);
    const float d = 40.0f;
    EXPECT_FLOAT_EQ(lightEffectAt(steady, {d, 0, 0}, facing, 0.0f), lightFalloff(d * d / 10000.0f));
    // Light arriving at 60 degrees to the normal gives half.
    const Vector tilted{-0.5f, std::sqrt(0.75f), 0.0f};
    EXPECT_NEAR(lightEffectAt(steady, {d, 0, 0}, tilted, 0.0f), 0.5f * lightFalloff(0.16f), 1e-6f);
    EXPECT_EQ(lightEffectAt(steady, {102, 0, 0}, facing, 0.0f), 0.0f);
    // At zero distance there is no direction to the light, and incidence has to count as 1 rather
    // than become NaN.
    EXPECT_FLOAT_EQ(lightEffectAt(steady, {0, 0, 0}, {0, 0, 1}, 0.0f), lightFalloff(0.0f)) << "at the light";
}

// Radial wave: sine(((int)d − 35t) × 1024) × 0.3 + 0.7, the angle taken mod 65536 however large (beyond
// INT32_MAX at t = −61440, negative from t = 1 on).
TEST_F(LightEffectAt, RadialWaveWrapsLargeAndNegativeAngles) {
    const LightSource wave = source(5);
    const LightSource steady = source(0);
    const Vector p{64.0f, 0, 0}; // fastSqrt is exact at 4096
    for (const float t : {0.0f, 1.0f, 1e6f, -61440.0f, 12345.5f}) {
        // Needs 64 bits: t = −61440 gives (64 + 2150400) × 1024 = 2202075136.
        const auto angle = static_cast<int64_t>((64.0 - 35.0 * static_cast<double>(t)) * 1024.0);
        // The % operator keeps the sign of the angle, so a turn is added to bring negative
        // remainders into 0..65535.
        const int64_t wrapped = ((angle % 65536) + 65536) % 65536;
        // The integer division drops the two low bits of the angle, leaving 16384 steps per turn.
        // At t = 1 the angle is 29 × 1024 = 29696, step 7424, whose sine is about 0.29, so the
        // factor is about 0.787.
        const double closed = std::sin(2.0 * std::numbers::pi * static_cast<double>(wrapped / 4) / 16384.0);
        // Falloff and incidence are the same for both lights, so the ratio leaves the wave alone.
        const float factor = lightEffectAt(wave, p, facing, t) / lightEffectAt(steady, p, facing, t);
        EXPECT_NEAR(factor, closed * 0.3 + 0.7, 1e-5) << t;
    }
}

TEST_F(LightEffectAt, SpotConeAndDirection) {
    UObject* actor = light({0, 0, 100}, 7, 1, 8);                        // radius 200
    setProperty(actor, offsets::Actor::Rotation, Rotator{-16384, 0, 0}); // pointing straight down
    setProperty<uint8_t>(actor, offsets::Actor::LightCone, 128);         // edge cosine 0.5
    const LightSource spot = makeLightSource(*actor, {0, 0, 100});
    EXPECT_NEAR(spot.spot[2], 1.0f, 1e-6f) << "the axis points back up at the light";
    EXPECT_EQ(spot.spot[3], 0.5f);
    const Vector up{0, 0, 1};
    EXPECT_FLOAT_EQ(lightEffectAt(spot, {0, 0, 0}, up, 0.0f), lightFalloff(0.25f));
    // 60 degrees off the axis is the edge of the cone; 45 degrees is inside.
    EXPECT_EQ(lightEffectAt(spot, {100.0f * std::sqrt(3.0f), 0, 0}, up, 0.0f), 0.0f);
    const float inside = lightEffectAt(spot, {100.0f, 0, 0}, up, 0.0f);
    const float c = std::sqrt(0.5f), f = (c - 0.5f) / 0.5f;
    // Falloff at d² = 20000, times the incidence cosine of 45 degrees, times the squared ramp from
    // cone edge to axis: f is about 0.414, so the ramp contributes about 0.172.
    EXPECT_NEAR(inside, lightFalloff(20000.0f / 40000.0f) * c * f * f, 1e-5f);
    setProperty<uint8_t>(actor, offsets::Actor::LightCone, 0);
    EXPECT_EQ(lightEffectAt(makeLightSource(*actor, {0, 0, 100}), {0, 0, 0}, up, 0.0f), 0.0f) << "no cone";
}

TEST_F(LightEffectAt, TimedEffectsStayInRange) {
    // Bounds only, but NaN fails them too. With this normal the three points have the light in
    // front, behind and exactly edge-on.
    for (const uint8_t effect : {4, 6, 9, 10, 16, 18}) {
        const LightSource s = source(effect);
        for (const float t : {0.0f, 0.37f, 5.0f, 1e9f, -3.0f})
            for (const Vector p : {Vector{30, 20, 10}, Vector{-5, 60, -30}, Vector{0, 0, 70}}) {
                const float v = lightEffectAt(s, p, facing, t);
                EXPECT_GE(v, 0.0f) << int(effect);
                EXPECT_LE(v, 1.0f) << int(effect);
            }
    }
}

// strength × 3(1 − d²/r²)/r integrated along the ray from the viewer, by the midpoint rule in double.
double fogIntegral(const Vector& offset, float r, float strength, const Vector& ray) {
    const int steps = 200000;
    const double length = std::sqrt(double(ray.x) * ray.x + double(ray.y) * ray.y + double(ray.z) * ray.z);
    double sum = 0;
    for (int i = 0; i < steps; ++i) {
        const double f = (i + 0.5) / steps;
        const double dx = ray.x * f - offset.x, dy = ray.y * f - offset.y, dz = ray.z * f - offset.z;
        const double d2 = dx * dx + dy * dy + dz * dz;
        // Beyond the radius the density formula turns negative, so samples there must add nothing.
        if (d2 < double(r) * r)
            sum += 3.0 * (1.0 - d2 / (double(r) * r)) / r;
    }
    return std::clamp(sum * length / steps * strength, 0.0, 1.0);
}

TEST(VolumeLight, MatchesTheIntegralAlongTheRay) {
    struct Case {
        const char* what;
        Vector offset, ray;
    };
    // Radius (3 + 1) × 25 = 100.
    const Case cases[] = {
        {"through the middle", {300, 0, 0}, {600, 0, 0}},
        {"through off centre", {300, 40, 0}, {600, 0, 0}},
        {"ending inside", {300, 0, 20}, {330, 0, 0}},
        {"ending before", {300, 0, 0}, {150, 0, 0}},
        {"missing", {300, 150, 0}, {600, 0, 0}},
        {"from inside outwards", {10, 20, 0}, {400, 0, 0}},
        {"from inside backwards", {30, 0, 0}, {-400, 0, 0}},
        {"inside to inside", {0, 0, 0}, {0, 50, 0}},
    };
    for (const Case& c : cases) {
        // A ray right through the centre integrates to 4 before strength, so 0.25 brings the first
        // case to exactly 1, the most that fits under the clamp.
        const VolumeLight v = makeVolumeLight(c.offset, 3, 64, 0.25f); // strength 0.25
        EXPECT_NEAR(volumeLightAlongRay(v, c.ray), fogIntegral(c.offset, 100.0f, 0.25f, c.ray), 2e-3)
            << c.what;
    }
    const VolumeLight strong = makeVolumeLight({300, 0, 0}, 3, 255, 1.0f);
    EXPECT_EQ(volumeLightAlongRay(strong, {600, 0, 0}), 1.0f);
    // The line extended backwards would cross this sphere; only the part ahead of the viewer may
    // count.
    const VolumeLight behind = makeVolumeLight({-300, 0, 0}, 3, 64, 1.0f);
    EXPECT_EQ(volumeLightAlongRay(behind, {600, 0, 0}), 0.0f);
    EXPECT_EQ(volumeLightAlongRay(behind, {0, 0, 0}), 0.0f) << "an empty ray";
}

} // namespace
} // namespace hv
