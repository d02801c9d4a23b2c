/*
 * Computes how strongly one light reaches one surface point, as a float or as a byte. An actor's
 * properties are first gathered into a LightSource, which can then be evaluated at many points
 * without reading the actor again. Three effects derive their value from distance alone, while the
 * others multiply the distance falloff, the normal term and a factor from effectFactor. The byte
 * version scales and rounds that result. The blend and pan helpers at the end are independent of
 * this path, and nothing here keeps state between calls.
 */
#include "render/lighting/LightEffects.h"

#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "render/ClampedInt.h"
#include "render/lighting/LightActors.h"
#include "render/lighting/LightTables.h"
#include "vm/offsets/Offsets.h"

#include <cmath>
#include <numbers>

namespace hv {

namespace {

// Light effects with a shape of their own.
constexpr uint8_t effectSearchlight = 4;
constexpr uint8_t effectSlowWave = 5;
constexpr uint8_t effectFastWave = 6;
constexpr uint8_t effectSpotlight = 8;
constexpr uint8_t effectInterference = 9;
constexpr uint8_t effectRotor = 10;
constexpr uint8_t effectStaticSpot = 12;
constexpr uint8_t effectNonIncidence = 13;
constexpr uint8_t effectShell = 14;
constexpr uint8_t effectVerticalRotor = 16;
constexpr uint8_t effectCylinder = 17;
constexpr uint8_t effectSpiral = 18;

constexpr double pi = std::numbers::pi;
// Radians to table units (65536 a turn).
constexpr double tableUnitsPerRadian = 65536.0 / (2.0 * pi);

// cosine(angle in radians) × 0.5 + 0.5, or `outside` when the angle cannot be truncated.
float halfCosine(double radians, float outside = 0.5f) {
    int64_t units = 0;
    if (!truncInRange(radians * tableUnitsPerRadian, units))
        return outside;
    return tableCosine(units) * 0.5f + 0.5f;
}

// table(trunc(x)) × swing + base, or `outside` when x cannot be truncated.
float wave(float (*table)(int64_t), double x, float swing, float base, float outside) {
    int64_t units = 0;
    if (!truncInRange(x, units))
        return outside;
    return table(units) * swing + base;
}

// The product of an angle and a constant, rounded to float before a time term is added.
double scaledAngle(double constant, double y, double x) {
    // atan2 gives −π to π, so a constant of 11 makes 11 full cosine cycles per turn around the
    // light.
    return static_cast<float>(constant * std::atan2(y, x));
}

// The multiplier for effects shaped by angle, distance or time. X, Y and Z run from the light to
// the point, while `direction` runs from the point to the light. d2 is the squared distance and
// rho2 its horizontal part.
float effectFactor(const LightSource& light, const Vector& p, const Vector& direction, float d2, float rho2,
                   float t) {
    const double X = p.x - light.location.x, Y = p.y - light.location.y, Z = p.z - light.location.z;
    const float s = fastSqrt(d2);
    const float rhoRoot = fastSqrt(rho2);
    const double time = t;
    switch (light.effect) {
    case effectSearchlight: {
        // A period of 0 means a beam that stands still, and the test also avoids dividing by zero.
        const double sweep = light.period != 0 ? time * 35.0 / light.period : 0.0;
        // The angle is multiplied by 4, so 8π is one turn and the lit span from π to 3π is a
        // quarter of it. fmod keeps the sign, but for t from 0 up the sum stays at or above −2π,
        // and −2π to 0 is dark just like the equivalent 6π to 8π.
        const float y = static_cast<float>(
            std::fmod(scaledAngle(4.0, X, Y) + light.phase * pi / 32.0 + 2.0 * pi + sweep, 8.0 * pi));
        if (y < pi || y > 3.0 * pi)
            return 0.0f;
        const float c = halfCosine(y, 1.0f);
        // Fades the beam out towards the vertical axis; the full cosine applies from a horizontal
        // distance of about 129 units.
        const float near = rho2 * 6e-5f;
        return near < 1.0f ? near * c : c;
    }
    case effectSlowWave:
        // 1024 table units per unit of distance make waves 64 units long that travel outward at 35
        // units a second, between 0.4 and 1.
        return wave(tableSine, (clampedInt(s) - 35.0 * time) * 1024.0, 0.3f, 0.7f, 0.7f);
    case effectFastWave:
        // The distance counts in steps of 4 units, so the waves are 128 units long and travel
        // outward at 140 units a second.
        return wave(tableSine, ((clampedInt(s) >> 2) - 35.0 * time) * 2048.0, 0.3f, 0.7f, 0.7f);
    case effectSpotlight:
    case effectStaticSpot: {
        const float w = light.spot[3];
        const float c =
            light.spot[0] * direction.x + light.spot[1] * direction.y + light.spot[2] * direction.z;
        // A cone of 0 gives w = 1, which would divide by zero below. With w = 0.5 and c = 0.75 the
        // result is 0.5² = 0.25.
        if (w >= 1.0f || !(c > w))
            return 0.0f;
        const float f = (c - w) / (1.0f - w);
        return f * f;
    }
    case effectInterference: {
        // Three waves over the distance in eighths of a unit: lengths of 256, 512 and 1024 units,
        // the middle one moving inward. Each stays within 0.8 to 1, so their product never falls
        // below about 0.51.
        const double g = clampedInt(static_cast<double>(s) * 8.0);
        const double T = 4000.0 * time;
        const double half = std::floor(g / 2.0);
        return wave(tableSine, (2.0 * g - T) * 16.0, 0.1f, 0.9f, 0.9f) *
               wave(tableCosine, (g + T) * 16.0, 0.1f, 0.9f, 1.0f) *
               wave(tableSine, (half - T) * 16.0, 0.1f, 0.9f, 0.9f);
    }
    case effectRotor: {
        const float c1 = halfCosine(scaledAngle(11.0, X, Y) + 5.0 * time);
        const float c2 = halfCosine(5.0 * time + scaledAngle(11.0, rhoRoot, Z));
        // A screen blend, which keeps the sum of two values from 0 to 1 within that range. The
        // pattern is then subtracted from full light, weakly near the vertical axis and fully from
        // about 141 units out.
        const float g = c1 + c2 - c1 * c2;
        const float f = rho2 * 5e-5f;
        return 1.0f - (f < 1.0f ? g * f : g);
    }
    case effectVerticalRotor:
        return halfCosine(5.0 * time + scaledAngle(11.0, rhoRoot, Z));
    case effectSpiral: {
        const float c = halfCosine(3.5 * time + scaledAngle(6.0, X, Y));
        // Blends from full light on the vertical axis to the pure six-armed pattern at 100 units;
        // at 50 units f is 0.25.
        const float f = rho2 * 1e-4f;
        return f < 1.0f ? 1.0f - f + f * c : c;
    }
    default:
        return 1.0f;
    }
}

} // namespace

// The position comes from the caller and is not read from the actor. Rotation and cone are read
// just for the two spot effects.
LightSource makeLightSource(const UObject& light, const Vector& position) {
    LightSource source;
    source.location = position;
    source.radius = lightRadius(light);
    source.radiusSquared = source.radius * source.radius;
    source.effect = scriptValueAt<uint8_t>(light, offsets::Actor::LightEffect);
    source.period = scriptValueAt<uint8_t>(light, offsets::Actor::LightPeriod);
    source.phase = scriptValueAt<uint8_t>(light, offsets::Actor::LightPhase);
    if (source.effect == effectSpotlight || source.effect == effectStaticSpot) {
        const Rotator r = scriptValueAt<Rotator>(light, offsets::Actor::Rotation);
        // Roll is left at 0 because it turns about the forward axis and cannot move it.
        const Vector forward = rotatorAxes({r.pitch, r.yaw, 0}).x;
        source.spot[0] = -forward.x;
        source.spot[1] = -forward.y;
        source.spot[2] = -forward.z;
        // A LightCone of 64 gives 0.75, a half angle of about 41 degrees.
        source.spot[3] =
            1.0f - static_cast<float>(scriptValueAt<uint8_t>(light, offsets::Actor::LightCone)) / 256.0f;
    }
    return source;
}

float lightFalloff(float x) {
    // For x = 0.5, n is 2047, v² is 0.5 and the result about 0.207. The negated test below also
    // turns a NaN, such as 0/0 from a zero radius, into 0.
    const float n = std::round(x * 4093.0f);
    if (!(n < 4096.0f))
        return 0.0f;
    const float v = std::sqrt((std::fmax(n, 0.0f) + 1.0f) / 4096.0f);
    return 1.0f - 3.0f * v * v + 2.0f * v * v * v;
}

float lightEffectAt(const LightSource& light, const Vector& p, const Vector& n, float t) {
    const Vector delta = light.location - p;
    const float d2 = dot(delta, delta);
    const float rho2 = delta.x * delta.x + delta.y * delta.y;
    // These three effects skip both the falloff and the surface normal.
    switch (light.effect) {
    case effectShell: {
        // A band between 0.8 and 1 of the radius that peaks at 0.9; f = 0.85 gives 0.5.
        const float f = fastSqrt(d2) / light.radius;
        return f > 0.8f && f < 1.0f ? 1.0f - std::fabs(f - 0.9f) * 10.0f : 0.0f;
    }
    case effectCylinder: {
        // Height is ignored, so the light reaches any distance up and down.
        const float f = 1.0f - rho2 / light.radiusSquared;
        return f < 0.0f ? 0.0f : f;
    }
    case effectNonIncidence: {
        const float f = fastSqrt(d2) / light.radius;
        return f < 1.0f ? 1.02f - f : 0.0f;
    }
    default:
        break;
    }
    float h = lightFalloff(d2 / light.radiusSquared);
    if (!(h > 0.0f))
        return 0.0f;
    const float dist = std::sqrt(d2);
    // A point exactly at the light has no direction, so straight up stands in for it and avoids a
    // division by zero.
    const Vector direction = dist != 0.0f ? delta * (1.0f / dist) : Vector{0.0f, 0.0f, 1.0f};
    // The absolute value lights surfaces facing away from the light as well.
    h *= std::fabs(dot(n, direction));
    return h * effectFactor(light, p, direction, d2, rho2, t);
}

uint8_t lightEffectByte(const LightSource& light, const Vector& p, const Vector& n, int32_t scale, float t) {
    const float v = lightEffectAt(light, p, n, t);
    if (!(v > 0.0f))
        return 0;
    const float scaled = v * static_cast<float>(scale);
    float rounded = 0.0f;
    // The effects listed round down, apart from ties at whole numbers, and the others round to
    // nearest: 100.7 becomes 100 for effect 4 but 101 for effect 0.
    switch (light.effect) {
    case effectSearchlight:
    case effectSlowWave:
    case effectFastWave:
    case effectSpotlight:
    case effectInterference:
    case effectRotor:
    case effectStaticSpot:
    case effectNonIncidence:
    case effectShell:
    case effectVerticalRotor:
    case effectCylinder:
    case effectSpiral:
        rounded = std::nearbyint(scaled - 0.5f);
        break;
    default:
        rounded = std::round(scaled);
        break;
    }
    // The clamp is needed for effect 13: 1.02 × 254 is about 259.
    return static_cast<uint8_t>(clampedInt(rounded, 0, 255));
}

// Reads the actor's properties on every call; loops over many points should make one LightSource
// and reuse it.
float actorLightEffectAt(const UObject& light, const Vector& position, const Vector& p, const Vector& n,
                         float t) {
    return lightEffectAt(makeLightSource(light, position), p, n, t);
}

// Inputs must lie within 0 to 127 for the result to stay there: 64 and 64 give 96, and 127 with
// any such value gives 127.
int32_t screenBlend127(uint8_t a, uint8_t b) {
    return a + b - a * b / 127;
}

float panOffset(double t, float speed) {
    const double x = t * 35.0 * speed * 256.0;
    int64_t steps = 0;
    if (!truncInRange(x, steps))
        return 0.0f;
    // The mask keeps 18 bits of 1/256 texel steps, which is a wrap at 1024 texels. Negative pans
    // wrap upwards: −1 texel is −256 steps and gives 1023.
    return static_cast<float>(static_cast<uint64_t>(steps) & 0x3ffffu) / 256.0f;
}

// Two waves of unrelated speed keep the offset within ±12 texels; the pair repeats after 20π
// seconds.
float wavyPanU(float t) {
    return 8.0f * std::sin(t) + 4.0f * std::cos(2.3f * t);
}

float wavyPanV(float t) {
    return 8.0f * std::cos(t) + 4.0f * std::sin(2.3f * t);
}

} // namespace hv
