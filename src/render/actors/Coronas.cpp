/*
 * Splits the hue byte into three ranges, blends between two neighbouring primaries in each, and
 * mixes the result towards white by saturation.
 */
#include "render/actors/Coronas.h"

namespace hv {

CanvasColor coronaColour(uint8_t hue, uint8_t saturation, float brightness) {
    const float s = static_cast<float>(saturation) / 255.0f;
    const float h = hue;
    float r, g, b;
    if (hue <= 85) {
        r = s * h / 85.0f + (85.0f - h) / 85.0f;
        g = s * (1.0f - h / 85.0f) + h / 85.0f;
        b = s;
    } else if (hue <= 170) {
        r = s;
        g = s * (1.0f - (170.0f - h) / 85.0f) + (170.0f - h) / 85.0f;
        b = s * (1.0f - (h - 85.0f) / 85.0f) + (h - 85.0f) / 85.0f;
    } else {
        r = s * (1.0f - (h - 170.0f) / 85.0f) + (h - 170.0f) / 85.0f;
        g = s;
        // This range starts at 171, so blue falls over 84 steps: full at 171, down to s at 255.
        b = s * (1.0f - (255.0f - h) / 84.0f) + (255.0f - h) / 84.0f;
    }
    return {r * brightness, g * brightness, b * brightness, 1.0f};
}

} // namespace hv
