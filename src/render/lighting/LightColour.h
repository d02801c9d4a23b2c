#pragma once

#include <cstdint>

namespace hv {

class UObject;

// A light colour: red, green and blue, 1 for full intensity (brightness can take them beyond).
struct RgbColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

inline RgbColour operator*(const RgbColour& c, float f) {
    return {c.r * f, c.g * f, c.b * f};
}
inline bool operator==(const RgbColour& a, const RgbColour& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The colour of a hue, saturation and brightness triple: hue 0 red, 85 green, 170 blue; saturation 0 full
// colour, 255 white; the brightness curve peaks at 0.82130986.
RgbColour lightColour(uint8_t hue, uint8_t saturation, uint8_t brightness);

// The ambient colour of a zone actor; black for null, for an actor without properties and for one that is
// not a ZoneInfo.
RgbColour zoneAmbientColour(const UObject* zone);

// A light actor's colour at time t (seconds): its hue and saturation at full brightness, times its
// brightness as its LightType shapes it over time (clamped to [0, 1]), times the Brightness of its
// LevelInfo. `brightnessOut`, when given, receives that clamped brightness alone.
RgbColour lightActorColour(const UObject& light, float t, float* brightnessOut = nullptr);

// Replaces the colour by the normalised entry `index` of the palette of the light's Skin texture and
// scales the brightness by that entry's luminance; nothing changes without such a palette of 256 colours.
void paletteLightColour(const UObject& light, int32_t index, float& brightness, RgbColour& colour);

} // namespace hv
