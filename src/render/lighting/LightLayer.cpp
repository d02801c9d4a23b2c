/*
 * Adds one light to a lightmap in two steps. The first fills a byte per sample with the light's
 * intensity weighted by its shadow data, without colour, and reports the rectangle it covered. The
 * second takes that layer and rectangle, applies the light's colour and any flicker, and adds the
 * result to the RGB texels, which saturate at 127.
 */
#include "core/ScriptValues.h"
#include "geometry/BspModel.h"
#include "render/ClampedInt.h"
#include "render/lighting/LightActors.h"
#include "render/lighting/LightEffects.h"
#include "render/lighting/LightTables.h"
#include "render/lighting/SurfaceLightmap.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// A shadow byte standing for "no shadow data": half of a fully visible sample's 254.
constexpr uint8_t unshadowed = 127;

// 16.16 fixed point of one colour channel; clamped so that c × 255 stays far inside 64 bits.
int64_t fixedColour(float channel) {
    return clampedInt(std::floor(static_cast<double>(channel) * 65536.0));
}

// The noise-modulated intensity of the flickering effects 1 to 3.
float noiseModulated(uint8_t effect, uint8_t counter, float v) {
    // Table A drives effects 1 and 2, which dim by up to 5% and 20%; the gliding table B drives
    // effect 3, by up to 40%. For effect 1, v = 100 and noise 0.5 give 97.
    switch (effect) {
    case 1:
        return floorByRound((lightNoise(counter) * 0.05f + 0.95f) * v);
    case 2:
        return floorByRound((lightNoise(counter) * 0.2f + 0.8f) * v);
    default:
        return floorByRound((smoothLightNoise(counter) * 0.4f + 0.6f) * v);
    }
}

} // namespace

void lightLayer(const BspModel& model, int32_t surface, const SurfaceLightmap& lightmap, const UObject& light,
                const std::vector<uint8_t>& shadow, LightRect& rect, float time,
                std::vector<uint8_t>& layer) {
    const Vector location = scriptValueAt<Vector>(light, offsets::Actor::Location);
    const LightSource source = makeLightSource(light, location);
    // The rectangle is found in the model's space, hence the transformed location, while the
    // samples below are compared with the untransformed one.
    rect = lightRect(model, surface, lightmap.transform.toModel(location), source.radius);
    const size_t w = static_cast<size_t>(lightmap.width);
    // Samples outside the rectangle or in full shadow are not visited again and keep this 0.
    layer.assign(w * static_cast<size_t>(lightmap.height), 0);
    // Shadow data too short for the lightmap is ignored as a whole rather than read in part.
    const bool hasShadow = shadow.size() >= layer.size();
    // The rect keeps to the model's sample counts; the lightmap's own size bounds it as well.
    for (int32_t y = std::max(rect.vLo, 0); y < std::min(rect.vHi, lightmap.height); ++y)
        for (int32_t x = std::max(rect.uLo, 0); x < std::min(rect.uHi, lightmap.width); ++x) {
            const size_t i = static_cast<size_t>(y) * w + static_cast<size_t>(x);
            // The shadow byte is the scale of the intensity: 0.5 gives 127 at 254.
            const uint8_t s = hasShadow ? shadow[i] : unshadowed;
            if (s != 0)
                layer[i] = lightEffectByte(source, lightmap.samples[i], lightmap.normal, s, time);
        }
}

void accumulateLight(const UObject& light, const LightRect& rect, const std::vector<uint8_t>& layer,
                     int32_t width, std::vector<uint8_t>& texels, float time) {
    // Guards the division that counts the rows.
    if (width <= 0)
        return;
    const RgbColour colour = lightActorColour(light, time);
    const int64_t c[3] = {fixedColour(colour.r), fixedColour(colour.g), fixedColour(colour.b)};
    const uint8_t effect = scriptValueAt<uint8_t>(light, offsets::Actor::LightEffect);
    const bool noisy = isNoiseEffect(effect);
    // Counts just the rows that both buffers hold in full, so the loop cannot index past either.
    const int32_t rows =
        static_cast<int32_t>(std::min(layer.size(), texels.size() / 3) / static_cast<size_t>(width));
    // Advances for every sample in the rectangle, dark ones included, and wraps after 255 to match
    // the 256-entry noise tables. The noise pattern therefore follows the rectangle's corner and
    // width.
    uint8_t counter = 0;
    for (int32_t y = std::max(rect.vLo, 0); y < std::min(rect.vHi, rows); ++y)
        for (int32_t x = std::max(rect.uLo, 0); x < std::min(rect.uHi, width); ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
            int64_t v = layer[i];
            if (noisy) {
                v = clampedInt(noiseModulated(effect, counter, static_cast<float>(v)));
                ++counter;
            }
            // With a channel at 0.5 and a layer value of 200, add is 32768 × 200 / 65536 = 100.
            for (size_t ch = 0; ch < 3; ++ch) {
                // Floor division by 65536; a negative level brightness adds nothing rather than wrapping.
                const int64_t add = std::clamp<int64_t>((c[ch] * v) >> 16, 0, 127);
                uint8_t& texel = texels[i * 3 + ch];
                // As nothing negative is ever added, the order in which lights are accumulated
                // does not change the saturated sum.
                texel = static_cast<uint8_t>(std::min<int64_t>(127, texel + add));
            }
        }
}

} // namespace hv
