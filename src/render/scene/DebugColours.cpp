/*
 * Picks the polygon colours that colourCodedBuffer paints into its vertex copies.
 */
#include "render/scene/DebugColours.h"

namespace hv {

RgbColour zoneColour(uint8_t zone, int32_t node, const RgbColour& base) {
    // Ranges from 0.5 to 0.9375 in eight steps; node 5 gives 5 * 0.0625 + 0.5 = 0.8125.
    const float shade = static_cast<float>(node & 7) * 0.0625f + 0.5f;
    if (zone == 0)
        return base * shade;
    const uint32_t z = zone;
    // The products wrap at 256, so zone 5 gets a red of 335 & 255 = 79, or about 0.31.
    const RgbColour own{static_cast<float>((z * 67) & 255) / 256.0f,
                        static_cast<float>((z * 1371) & 255) / 256.0f,
                        static_cast<float>((z * 1991) & 255) / 256.0f};
    return own * shade;
}

RgbColour nodeColour(int32_t node) {
    // Full brightness in the light colour curve is the 0.8213099 scale.
    return lightColour(static_cast<uint8_t>((static_cast<uint32_t>(node) * 67) & 255), 0, 255);
}

} // namespace hv
