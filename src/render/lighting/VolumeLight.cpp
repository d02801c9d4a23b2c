/*
 * Computes the fog a view ray gathers from a light's sphere, in closed form rather than by
 * stepping. makeVolumeLight prepares the values that do not depend on the ray, so one result
 * serves many rays from the same viewer.
 */
#include "render/lighting/VolumeLight.h"

#include "render/lighting/LightTables.h"

#include <algorithm>
#include <cmath>

namespace hv {

VolumeLight makeVolumeLight(const Vector& offset, uint8_t volumeRadius, uint8_t volumeBrightness,
                            float brightness) {
    VolumeLight v;
    v.offset = offset;
    // Adding 1 keeps the radius at 25 or more, so the inverses never divide by zero. A byte of 3
    // gives radius 100.
    v.radius = (static_cast<float>(volumeRadius) + 1.0f) * 25.0f;
    v.radiusSquared = v.radius * v.radius;
    v.inverseRadius = 1.0f / v.radius;
    v.inverseRadiusSquared = 1.0f / v.radiusSquared;
    v.distanceSquared = dot(offset, offset);
    v.strength = static_cast<float>(volumeBrightness) * brightness / 64.0f;
    v.inside = v.radiusSquared > v.distanceSquared;
    return v;
}

float volumeLightAlongRay(const VolumeLight& light, const Vector& ray) {
    const float e = dot(light.offset, ray);
    // From outside, a sphere whose centre lies behind the viewer cannot be entered.
    if (!light.inside && (e < 0.0f || (e == 0.0f && std::signbit(e))))
        return 0.0f;
    const float b = dot(ray, ray);
    if (!(b > 0.0f))
        return 0.0f;
    // Squared distance from the sphere's centre to the ray's line.
    const float p2 = light.distanceSquared - e * e / b;
    if (p2 > light.radiusSquared)
        return 0.0f;
    const float s = fastSqrt(b);
    const float along = e / s; // the light's foot point on the ray, from the viewer
    const float g = fastSqrt(light.radiusSquared - p2);
    const float m = along - s; // the ray's end, relative to the foot point
    const float c = 3.0f - 3.0f * p2 * light.inverseRadiusSquared;
    // Antiderivative of the fog density along the ray, measured from the foot point. The viewer
    // sits at `along` and the ray's end at `m`, so the amount is F(start) − F(end).
    auto F = [&](float x) {
        const float u = x * light.inverseRadius;
        return (c - u * u) * u;
    };
    float result = 0.0f;
    // The ray crosses the whole sphere. Through the centre, c = 3 and F(g) = 2, giving 4 ×
    // strength, so a strength of 0.25 already saturates.
    if (along > g && m < -g)
        result = g > 0.0f ? 2.0f * F(g) * light.strength : 0.0f;
    else if (along > g)
        result = g > m ? (F(g) - F(m)) * light.strength : 0.0f;
    else {
        // The viewer is within the chord, so fog counts from there to the ray's end or the
        // sphere's far side, whichever comes first.
        const float lower = std::max(-g, m);
        result = along > lower ? (F(along) - F(lower)) * light.strength : 0.0f;
    }
    return std::clamp(result, 0.0f, 1.0f);
}

} // namespace hv
