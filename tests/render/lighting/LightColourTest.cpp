/*
 * Checks how a light's hue, saturation, brightness and type turn into a colour at a given time.
 * The plain colour function is tested first, then the actor version, which scales that colour by a
 * brightness depending on the light type and by the level's own brightness. Flicker reads shared
 * noise and strobes share one toggle, so those tests compare against that state instead of fixed
 * numbers. The last tests cover the predicates that sort lights into active, baked and dynamic,
 * and the ambient colour of a zone.
 */
#include "render/lighting/LightColour.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "render/lighting/LightActors.h"
#include "render/lighting/LightTables.h"
#include "render/lighting/LightFixture.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hv {
namespace {

using test::setProperty;

constexpr float peak = 0.82130986f; // the brightness curve at 255

TEST(LightColour, HueWheelAndSaturation) {
    struct Case {
        uint8_t hue, saturation;
        RgbColour expected;
    };
    // Each primary peaks 85 hue steps after the one before it. Saturation 255 removes the hue
    // altogether, so all three channels reach the peak.
    const Case cases[] = {
        {0, 0, {peak, 0, 0}},
        {85, 0, {0, peak, 0}},
        {170, 0, {0, 0, peak}},
        {0, 255, {peak, peak, peak}},
        {100, 255, {peak, peak, peak}},
        {255, 255, {peak, peak, peak}},
        // The last blue ramp divides by 84: hue 171 is full blue and 1/85 red.
        {171, 0, {peak * (1.0f / 85.0f), 0, peak}},
        // Half way from red to green.
        {42, 0, {peak * (43.0f / 85.0f), peak * (42.0f / 85.0f), 0}},
    };
    for (const Case& c : cases) {
        const RgbColour got = lightColour(c.hue, c.saturation, 255);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << int(c.hue) << "/" << int(c.saturation);
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << int(c.hue) << "/" << int(c.saturation);
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << int(c.hue) << "/" << int(c.saturation);
    }
    EXPECT_EQ(lightColour(0, 0, 255).r, peak);
    EXPECT_EQ(lightColour(0, 0, 0).r, 0.0f);
    // The curve rises monotonically to its peak.
    for (int b = 1; b < 256; ++b)
        EXPECT_GT(lightColour(0, 0, static_cast<uint8_t>(b)).r,
                  lightColour(0, 0, static_cast<uint8_t>(b - 1)).r);
}

using LightActorColour = test::LightActorTest;

TEST_F(LightActorColour, TypesShapeTheBrightness) {
    UObject* actor = light({});
    // Saturation 0 with the default hue gives pure red, so the red channel alone shows the
    // brightness.
    setProperty<uint8_t>(actor, offsets::Actor::LightSaturation, 0);
    setProperty<uint8_t>(actor, offsets::Actor::LightBrightness, 51);
    float brightness = -1;
    // 51 / 255 = 0.2 scales the full-brightness colour linearly: the expected red is 0.2 of the
    // peak, not the curve read at 51.
    EXPECT_FLOAT_EQ(lightActorColour(*actor, 3.0f, &brightness).r, peak * 0.2f);
    EXPECT_FLOAT_EQ(brightness, 0.2f);
    setProperty<uint8_t>(actor, offsets::Actor::LightType, 12); // beyond 9: steady
    EXPECT_FLOAT_EQ(lightActorColour(*actor, 3.0f).r, peak * 0.2f);
    setProperty<uint8_t>(actor, offsets::Actor::LightType, 0);
    // Type 0 switches the light off whatever its brightness.
    EXPECT_EQ(lightActorColour(*actor, 3.0f).r, 0.0f);

    // Pulse at t = 0.25: 573440 units, 8¾ turns, so the sine is −1 and the factor 0.21. Period 0 divides
    // by 1 like period 1 does.
    setProperty<uint8_t>(actor, offsets::Actor::LightBrightness, 255);
    setProperty<uint8_t>(actor, offsets::Actor::LightType, 2);
    for (const uint8_t period : {uint8_t{0}, uint8_t{1}}) {
        setProperty(actor, offsets::Actor::LightPeriod, period);
        lightActorColour(*actor, 0.25f, &brightness);
        EXPECT_NEAR(brightness, 0.21f, 1e-6f) << int(period);
    }
    // Type 7 uses the same time and sine but dips only to 0.81, a much shallower pulse than type
    // 2.
    setProperty<uint8_t>(actor, offsets::Actor::LightType, 7);
    lightActorColour(*actor, 0.25f, &brightness);
    EXPECT_NEAR(brightness, 0.81f, 1e-6f);

    // Blink at t = 2^-21: 1.09375 units; period 0 divides by 1 (odd: dark), period 1 by 2 (even: lit).
    setProperty<uint8_t>(actor, offsets::Actor::LightType, 3);
    setProperty<uint8_t>(actor, offsets::Actor::LightPeriod, 0);
    lightActorColour(*actor, 0x1p-21f, &brightness);
    EXPECT_EQ(brightness, 0.0f);
    setProperty<uint8_t>(actor, offsets::Actor::LightPeriod, 1);
    lightActorColour(*actor, 0x1p-21f, &brightness);
    EXPECT_EQ(brightness, 1.0f);
}

TEST_F(LightActorColour, LevelBrightnessScalesTheColourNotTheBrightness) {
    UObject* actor = light({});
    setProperty<UObject*>(actor, offsets::Actor::Level, levelInfo(2.5f));
    float brightness = 0;
    const RgbColour c = lightActorColour(*actor, 0.0f, &brightness);
    // The level's factor reaches the colour only; the reported brightness stays at 1.0.
    EXPECT_FLOAT_EQ(c.r, peak * 2.5f);
    EXPECT_EQ(brightness, 1.0f);
    setProperty<UObject*>(actor, offsets::Actor::Level, levelInfo(-1.0f));
    // A negative level brightness is passed through without clamping, so the colour turns
    // negative.
    EXPECT_FLOAT_EQ(lightActorColour(*actor, 0.0f).g, -peak);
}

TEST_F(LightActorColour, FlickerIsDarkBelowHalfNoise) {
    // The noise table is filled for a known time first, since the flicker reads its entries.
    LightNoise::instance().tick(1.0);
    int dark = 0, lit = 0;
    for (int i = 0; i < 40; ++i) {
        UObject* actor = light({}, 3, 4);
        // The low eight bits of the object index choose the noise entry, so the lights made in
        // this loop sample different entries.
        const float n = lightNoise(actor->objectIndex & 255u);
        float brightness = -1;
        lightActorColour(*actor, 0.0f, &brightness);
        if (n < 0.5f) {
            EXPECT_EQ(brightness, 0.0f);
            ++dark;
        } else {
            // At or above one half the noise value itself is the brightness, not 1.
            EXPECT_EQ(brightness, n);
            ++lit;
        }
    }
    // Both branches must have been taken, or the loop would have tested only one side of the
    // threshold.
    EXPECT_GT(dark, 0);
    EXPECT_GT(lit, 0);
}

TEST_F(LightActorColour, StrobesShareOneToggleThatFlipsPerNewTime) {
    UObject* a = light({}, 3, 5);
    UObject* b = light({}, 3, 5);
    float first = -1, second = -1;
    lightActorColour(*a, 1.0f, &first);
    lightActorColour(*b, 1.0f, &second);
    // The toggle outlives a single call, so its state on entry is not known. The test therefore
    // compares the lights with each other and never with a fixed value.
    EXPECT_EQ(first, second);
    lightActorColour(*a, 1.0f, &first);
    EXPECT_EQ(first, second) << "the same time does not flip again";
    float next = -1;
    lightActorColour(*b, 2.0f, &next);
    EXPECT_NE(next, first);
    // One of the two states is fully dark, and the toggle moved exactly once between time 1 and
    // time 2.
    EXPECT_TRUE((next == 0.0f) != (first == 0.0f));
    lightActorColour(*a, 2.0f, &first);
    EXPECT_EQ(first, next);
}

TEST_F(LightActorColour, PaletteLightsTakeTheirSkinsPalette) {
    auto* palette = test::makeObject<UPalette>("FlamePalette");
    palette->colors.assign(256, 0);
    palette->colors[3] = 0x00000300u;   // green 3
    palette->colors[254] = 0x00040003u; // red 3, blue 4
    UObject* skin = test::makeScriptObject("Engine.Texture", "FlameSkin");
    // The light's Skin has to be a real texture object for its palette to be found.
    ASSERT_NE(dynamic_cast<UTexture*>(skin), nullptr);
    test::setProperty<UObject*>(skin, offsets::Bitmap::Palette, palette);

    // Looping: t = 3 / 35 / 256 with period 1 and phase 0 gives step 3.
    UObject* loop = light({}, 3, 9);
    setProperty<uint8_t>(loop, offsets::Actor::LightPeriod, 1);
    setProperty<UObject*>(loop, offsets::Actor::Skin, skin);
    float brightness = 0;
    // The time is 3.5 steps of 1 / (35 × 256) second, so truncation lands on step 3 with room for
    // rounding on either side.
    RgbColour c = lightActorColour(*loop, 3.5f / 35.0f / 256.0f, &brightness);
    // Palette entry 3 holds green 3, which counts as 9 of 1536. Times 2.8 that is about 0.0164,
    // and as the entry is pure green, the green channel equals the brightness.
    EXPECT_FLOAT_EQ(brightness, static_cast<float>(9.0 / 1536.0 * 2.8));
    EXPECT_FLOAT_EQ(c.g, brightness);
    EXPECT_EQ(c.r, 0.0f);

    // Once: a burnt-out light (LifeSpan 0 of the default's 0 is NaN) reads index 0, black: colour black.
    UObject* once = light({}, 3, 8);
    setProperty<UObject*>(once, offsets::Actor::Skin, skin);
    c = lightActorColour(*once, 0.0f, &brightness);
    EXPECT_EQ(c.r + c.g + c.b, 0.0f);

    // Without a usable palette the light keeps its own colour.
    setProperty<UObject*>(loop, offsets::Actor::Skin, nullptr);
    c = lightActorColour(*loop, 3.5f / 35.0f / 256.0f, &brightness);
    // Brightness 1.0 is the light's own value, so the palette scaling is dropped along with the
    // palette colour.
    EXPECT_EQ(brightness, 1.0f);
}

TEST_F(LightActorColour, Predicates) {
    UObject* a = light({});
    EXPECT_TRUE(isActiveLight(a));
    EXPECT_TRUE(isLightmapLight(a));
    EXPECT_TRUE(isDynamicLightActor(*a)) << "neither static nor no-delete";
    EXPECT_FALSE(isBakedSteadyLight(*a));
    UObject* s = staticLight({});
    EXPECT_FALSE(isDynamicLightActor(*s));
    EXPECT_TRUE(isBakedSteadyLight(*s));
    // A static light with one of these effects changes over time or otherwise cannot count as
    // steady; the effects in the next loop leave it steady.
    for (const uint8_t effect : {1, 4, 7, 9, 10, 16, 18}) {
        setProperty(s, offsets::Actor::LightEffect, effect);
        EXPECT_FALSE(isBakedSteadyLight(*s)) << int(effect);
    }
    for (const uint8_t effect : {8, 11, 12, 13, 17}) {
        setProperty(s, offsets::Actor::LightEffect, effect);
        EXPECT_TRUE(isBakedSteadyLight(*s)) << int(effect);
    }
    setProperty<uint8_t>(s, offsets::Actor::LightEffect, 15);
    // Effect 15 keeps the light active but takes it out of the lightmaps, so the two predicates
    // differ here.
    EXPECT_TRUE(isActiveLight(s));
    EXPECT_FALSE(isLightmapLight(s));
    // The flag makes even a static actor count as dynamic.
    setProperty<uint32_t>(s, offsets::Actor::bDynamicLight, 1);
    EXPECT_TRUE(isDynamicLightActor(*s));
    setProperty<uint8_t>(a, offsets::Actor::LightBrightness, 0);
    EXPECT_FALSE(isActiveLight(a));
    EXPECT_FALSE(isActiveLight(nullptr));
    a->pendingKill = 1;
    // The brightness is raised again so that only the pending deletion can explain the result.
    setProperty<uint8_t>(a, offsets::Actor::LightBrightness, 9);
    EXPECT_FALSE(isActiveLight(a));
    EXPECT_TRUE(isAnimatedEffect(18));
    EXPECT_FALSE(isAnimatedEffect(8));
    // A value beyond the known effects counts as not animated.
    EXPECT_FALSE(isAnimatedEffect(200));
}

TEST_F(LightActorColour, ZoneAmbient) {
    UObject* zone = test::makeScriptObject("Engine.ZoneInfo", "Zone");
    setProperty<uint8_t>(zone, offsets::ZoneInfo::AmbientHue, 85);
    setProperty<uint8_t>(zone, offsets::ZoneInfo::AmbientBrightness, 255);
    // Hue 85 is pure green, so the green channel at brightness 255 is exactly the curve's peak.
    EXPECT_EQ(zoneAmbientColour(zone).g, peak);
    // An actor of another class, like a null zone, yields black rather than being read as if it
    // had ambient fields.
    EXPECT_EQ(zoneAmbientColour(light({})).g, 0.0f) << "not a zone";
    EXPECT_EQ(zoneAmbientColour(nullptr).g, 0.0f);
}

} // namespace
} // namespace hv
