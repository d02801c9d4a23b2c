#pragma once

#include <cstdint>

namespace hv {

class UObject;

// What kind of light an actor is, read from its script properties.

// (LightRadius + 1) × 25: 25 to 6400 world units.
float lightRadius(const UObject& light);
// Not null, has properties, not being deleted, LightType and LightBrightness both non-zero.
bool isActiveLight(const UObject* actor);
// An active light that is not LightEffect 15.
bool isLightmapLight(const UObject* actor);
// bDynamicLight; else not bStatic and not bNoDelete.
bool isDynamicLightActor(const UObject& actor);
// A static, non-dynamic steady light (LightType 1) whose effect does not change over time: its light can
// be baked into a lightmap once.
bool isBakedSteadyLight(const UObject& actor);
// Effects 4, 5, 6, 7, 9, 10, 16 and 18.
bool isAnimatedEffect(uint8_t effect);
// Effects 1, 2 and 3: lightmaps modulate them with the noise tables.
bool isNoiseEffect(uint8_t effect);

} // namespace hv
