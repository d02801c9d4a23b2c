#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

class UObject;

// One light prepared for evaluation at many points.
struct LightSource {
    Vector location;
    float radius = 0.0f;
    float radiusSquared = 0.0f;
    uint8_t effect = 0;
    uint8_t period = 0;
    uint8_t phase = 0;
    // Spot lights (effects 8 and 12): the cone axis pointing back at the light, and w = 1 − LightCone / 256
    // the cosine of the cone's edge. Zero for every other effect.
    float spot[4] = {};
};

LightSource makeLightSource(const UObject& light, const Vector& position);

// The smooth falloff 1 − 3v² + 2v³ over the 4096-step table the device's dynamic lights share, for
// x = d² / r²; exactly 0 from x·4093 rounding to 4096 on.
float lightFalloff(float x);

// The intensity of a light at point p of a surface with normal n at time t: the falloff, the normal
// term and the light's effect; 0 to 1, up to 1.02 for effect 13.
float lightEffectAt(const LightSource& light, const Vector& p, const Vector& n, float t);

// lightEffectAt scaled by `scale` into a byte.
uint8_t lightEffectByte(const LightSource& light, const Vector& p, const Vector& n, int32_t scale, float t);

// lightEffectAt of a source made on the spot from the actor at `position`.
float actorLightEffectAt(const UObject& light, const Vector& position, const Vector& p, const Vector& n,
                         float t);

// a + b − ⌊a·b / 127⌋.
int32_t screenBlend127(uint8_t a, uint8_t b);

// A texture pan offset in texels, [0, 1024), for a zone's pan speed at time t.
float panOffset(double t, float speed);
float wavyPanU(float t);
float wavyPanV(float t);

} // namespace hv
