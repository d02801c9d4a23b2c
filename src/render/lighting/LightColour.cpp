/*
 * Turns a light's byte properties into an RGB colour at a given time. lightActorColour takes the
 * base hue, lets the light type change brightness or replace the colour from a palette, clamps the
 * brightness and scales by the level's own. The strobe state lives in the shared RenderState, so
 * results for strobe lights depend on the sequence of times passed in, not on the time alone.
 */
#include "render/lighting/LightColour.h"

#include "core/UClass.h"
#include "package/ExportObjects.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "render/lighting/LightTables.h"
#include "render/RenderState.h"
#include "vm/offsets/Offsets.h"
#include "core/ScriptValues.h"

#include <cmath>

namespace hv {

namespace {

// LightType values.
constexpr uint8_t lightNone = 0;
constexpr uint8_t lightPulse = 2;
constexpr uint8_t lightBlink = 3;
constexpr uint8_t lightFlicker = 4;
constexpr uint8_t lightStrobe = 5;
constexpr uint8_t lightGentlePulse = 7;
constexpr uint8_t lightPaletteOnce = 8;
constexpr uint8_t lightPaletteLoop = 9;

// Light time in table units: seconds × 35 ticks × 65536.
constexpr double timeUnitsPerSecond = 2293760.0;

// A brightness wave of amplitude `swing` around `base` along the sine table; `base` alone when the phase
// cannot be truncated.
float pulse(double x, float swing, float base) {
    int64_t angle = 0;
    if (!truncInRange(x, angle))
        return base;
    return tableSine(angle) * swing + base;
}

// All strobe lights share one toggle that flips once for every new time value.
bool strobeDark(float t) {
    RenderState& state = renderState();
    // Lights asked at the same time agree, but a caller that alternates between two times flips
    // the toggle at each call. NaN never equals the stored time, so it flips every time too.
    if (t != state.strobeTime || std::isnan(t)) {
        state.strobeDark = !state.strobeDark;
        state.strobeTime = t;
    }
    return state.strobeDark;
}

// How far a one-shot palette light has burnt: 1 − LifeSpan / the class default's LifeSpan, as a palette
// index.
int32_t paletteOnceIndex(const UObject& light) {
    const UObject* defaults = light.objectClass ? light.objectClass->defaultObject.get() : nullptr;
    const float full = defaults ? scriptValueAt<float>(*defaults, offsets::Actor::LifeSpan) : 0.0f;
    // Without a class default, full is 0 and q becomes minus infinity or NaN for a LifeSpan of
    // zero or more; the negated test below sends both to index 0.
    const float q = 1.0f - scriptValueAt<float>(light, offsets::Actor::LifeSpan) / full;
    if (!(q >= 0.0f))
        return 0;
    if (q > 1.0f)
        return 254;
    // A q of 0.5 gives 127, and 1.0 gives 254.5 - 0.5 = 254, so the last palette entry is not
    // reached.
    return static_cast<int32_t>(std::nearbyint(q * 255.0f - 0.5f));
}

int32_t paletteLoopIndex(float t, uint8_t period, uint8_t phase) {
    // One pass through the palette takes period/35 seconds: at t = 1 with period 70 and phase 0, x
    // is 128. A period of 0 counts as 1.
    const double x = (static_cast<double>(t) * 35.0 / (period ? period : 1) + phase) * 256.0;
    int64_t step = 0;
    if (!truncInRange(x, step))
        return 0;
    // The modulo turns 255 into 0, keeping the index within 0 to 254.
    return static_cast<int32_t>((static_cast<uint64_t>(step) & 255u) % 255u);
}

} // namespace

RgbColour lightColour(uint8_t hue, uint8_t saturation, uint8_t brightness) {
    const float v = static_cast<float>(brightness) * 1.4f / 255.0f;
    // Roughly a square root curve: brightness 255 gives about 0.82 and 64 about 0.41. The 0.01
    // avoids dividing by zero at brightness 0.
    float k = 0.7f * (v / (std::sqrt(v) + 0.01f));
    k = k < 0.0f ? 0.0f : (k > 1.0f ? 1.0f : k);
    const float s = static_cast<float>(saturation) / 255.0f;
    const float h = static_cast<float>(hue);
    // Saturation works backwards here: 0 leaves the pure hue and 255 lifts every channel to 1,
    // which is white.
    auto mix = [s](float x) { return x + s * (1.0f - x); };
    RgbColour c;
    // Three ramps run red, green, blue and back: hue 0 is red, 85 green, 170 blue and 255 red
    // again. The last ramp divides by 84 because it starts at 171, where blue must still be 1.
    if (hue <= 85) {
        c = {mix((85.0f - h) / 85.0f), mix(h / 85.0f), s};
    } else if (hue <= 170) {
        c = {s, mix((170.0f - h) / 85.0f), mix((h - 85.0f) / 85.0f)};
    } else {
        c = {mix((h - 170.0f) / 85.0f), s, mix((255.0f - h) / 84.0f)};
    }
    return c * k;
}

RgbColour zoneAmbientColour(const UObject* zone) {
    if (!zone || !zone->propertyBlock || !zone->isA(Name("ZoneInfo")))
        return {};
    return lightColour(scriptValueAt<uint8_t>(*zone, offsets::ZoneInfo::AmbientHue),
                       scriptValueAt<uint8_t>(*zone, offsets::ZoneInfo::AmbientSaturation),
                       scriptValueAt<uint8_t>(*zone, offsets::ZoneInfo::AmbientBrightness));
}

void paletteLightColour(const UObject& light, int32_t index, float& brightness, RgbColour& colour) {
    UObject* skin = scriptValueAt<UObject*>(light, offsets::Actor::Skin);
    preloadObject(skin);
    const auto* texture = dynamic_cast<const UTexture*>(skin);
    const UPalette* palette = texture ? texture->palette() : nullptr;
    // Returning here leaves both outputs untouched, so the light keeps the hue colour and
    // brightness the caller had set.
    if (!palette || palette->colors.size() < 256 || index < 0 || index > 255)
        return;
    const uint32_t entry = palette->colors[static_cast<size_t>(index)];
    const float r = static_cast<float>(entry & 0xff);
    const float g = static_cast<float>((entry >> 8) & 0xff);
    const float b = static_cast<float>((entry >> 16) & 0xff);
    const float lengthSquared = r * r + g * g + b * b;
    // The colour becomes a unit vector, since the entry's strength goes into brightness instead. A
    // black entry has no direction and would divide by zero.
    colour = lengthSquared < 1e-8f ? RgbColour{} : RgbColour{r, g, b} * (1.0f / std::sqrt(lengthSquared));
    // A grey entry of 128 scales brightness by 1.4 and a white one by about 2.79, so the caller
    // has to clamp afterwards.
    brightness = static_cast<float>(brightness * ((2.0 * r + 3.0 * g + b) / 1536.0 * 2.8));
}

RgbColour lightActorColour(const UObject& light, float t, float* brightnessOut) {
    float brightness =
        static_cast<float>(scriptValueAt<uint8_t>(light, offsets::Actor::LightBrightness)) / 255.0f;
    // Asks for full brightness because LightBrightness is applied separately, after the type has
    // changed it.
    RgbColour colour = lightColour(scriptValueAt<uint8_t>(light, offsets::Actor::LightHue),
                                   scriptValueAt<uint8_t>(light, offsets::Actor::LightSaturation), 255);
    // Computed in double: after 1000 seconds the value is past two billion, beyond what a float
    // holds to the unit.
    const double T = static_cast<double>(t) * timeUnitsPerSecond;
    const uint8_t period = scriptValueAt<uint8_t>(light, offsets::Actor::LightPeriod);
    const uint8_t phase = scriptValueAt<uint8_t>(light, offsets::Actor::LightPhase);
    uint8_t type = scriptValueAt<uint8_t>(light, offsets::Actor::LightType);
    if (type > lightPaletteLoop)
        type = 1;
    switch (type) {
    case lightNone:
        brightness = 0.0f;
        break;
    case lightPulse:
        // With a sine between -1 and 1, the factor swings from 0.21 to 0.99; the gentle pulse
        // stays within 0.81 to 0.99.
        brightness *= pulse(T / (period ? period : 1) + phase * 256.0, 0.39f, 0.6f);
        break;
    case lightGentlePulse:
        brightness *= pulse(T / (period ? period : 1) + phase * 256.0, 0.09f, 0.9f);
        break;
    case lightBlink: {
        int64_t step = 0;
        // Odd steps are dark. Adding 1 to the period keeps the divisor above zero.
        if (truncInRange(T / (period + 1) + phase * 256.0, step) && (step & 1) != 0)
            brightness = 0.0f;
        break;
    }
    case lightFlicker: {
        // The low eight bits of the object index pick the noise slot, so lights whose indices
        // differ by 256 flicker together.
        const float n = lightNoise(light.objectIndex & 255u);
        brightness = n < 0.5f ? 0.0f : brightness * n;
        break;
    }
    case lightStrobe:
        if (strobeDark(t))
            brightness = 0.0f;
        break;
    case lightPaletteOnce:
        paletteLightColour(light, paletteOnceIndex(light), brightness, colour);
        break;
    case lightPaletteLoop:
        paletteLightColour(light, paletteLoopIndex(t, period, phase), brightness, colour);
        break;
    // Types 1 and 6 end up here and keep their brightness, as do types above 9, which were turned
    // into 1.
    default:
        break;
    }
    // The clamp comes before the level factor, so brightnessOut leaves out the level's brightness
    // and the returned colour may exceed the clamped range.
    brightness = brightness < 0.0f ? 0.0f : (brightness > 1.0f ? 1.0f : brightness);
    if (brightnessOut)
        *brightnessOut = brightness;
    float levelBrightness = 1.0f;
    const UObject* level = scriptValueAt<UObject*>(light, offsets::Actor::Level);
    if (level && level->propertyBlock)
        levelBrightness = scriptValueAt<float>(*level, offsets::LevelInfo::Brightness);
    return colour * brightness * levelBrightness;
}

} // namespace hv
