#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

// A light's fog sphere as one view sees it.
struct VolumeLight {
    Vector offset; // light position minus viewer position
    float radius = 0.0f;
    float radiusSquared = 0.0f;
    float inverseRadius = 0.0f;
    float inverseRadiusSquared = 0.0f;
    float distanceSquared = 0.0f; // |offset|²
    float strength = 0.0f;
    bool inside = false; // the viewer is inside the sphere
};

// Radius (volumeRadius + 1) × 25, strength volumeBrightness × brightness / 64.
VolumeLight makeVolumeLight(const Vector& offset, uint8_t volumeRadius, uint8_t volumeBrightness,
                            float brightness);

// The fog a ray from the viewer to `ray` (end point minus viewer) collects from the light: the integral of
// strength × 3(1 − d²/r²) / r along the part of the ray inside the sphere, clamped to [0, 1].
float volumeLightAlongRay(const VolumeLight& light, const Vector& ray);

} // namespace hv
