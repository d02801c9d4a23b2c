/*
 * Builds a surface's lightmap, evaluates it at a given time and converts the result to images.
 * Building splits the lights in two: steady ones are added to the texels once, the others become
 * entries. Each update copies those texels and adds the entries on top, so nothing builds up from
 * one frame to the next. An entry keeps its intensity layer between updates and stops recomputing
 * it once it is marked cached.
 */
#include "core/ScriptValues.h"
#include "geometry/BspModel.h"
#include "package/ExportObjects.h"
#include "render/lighting/LightActors.h"
#include "render/lighting/SurfaceLightmap.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace hv {

namespace {

uint8_t ambientByte(float channel) {
    const float v = std::floor(channel * 64.0f);
    // Channel 1.0 gives 64 and 0.5 gives 32. Negative and NaN channels become 0, since the
    // comparison fails for both.
    return static_cast<uint8_t>(v >= 0.0f ? std::min(v, 255.0f) : 0.0f);
}

// A light that never changes goes into the texels once, at time 0.
void bake(const BspModel& model, int32_t surface, SurfaceLightmap& lightmap, UObject& light,
          const std::vector<uint8_t>& shadow) {
    LightRect rect;
    std::vector<uint8_t> layer;
    lightLayer(model, surface, lightmap, light, shadow, rect, 0.0f, layer);
    accumulateLight(light, rect, layer, lightmap.width, lightmap.texels, 0.0f);
}

// The entry holds a plain pointer, so the light must outlive the lightmap. It starts uncached, so
// the first update computes its layer.
LightmapLightEntry lightEntry(UObject& light) {
    LightmapLightEntry entry;
    entry.light = &light;
    entry.dynamic = isDynamicLightActor(light);
    return entry;
}

// A mover's lights: those strictly in front of the surface as it is placed now, without shadows.
void addListedLights(const BspModel& model, int32_t surface, SurfaceLightmap& lightmap,
                     const std::vector<UObject*>& lights, const Vector& base) {
    for (UObject* light : lights) {
        if (!isLightmapLight(light))
            continue;
        // Both the base and the normal are in world space here, so the normal must be set before
        // this runs. A zero normal rejects every light.
        if (!(dot(scriptValueAt<Vector>(*light, offsets::Actor::Location) - base, lightmap.normal) > 0.0f))
            continue;
        if (isBakedSteadyLight(*light))
            bake(model, surface, lightmap, *light, {});
        else
            lightmap.lights.push_back(lightEntry(*light));
    }
}

// The model's own run of lights for the lightmap, with their shadows from the light bits.
void addModelLights(const BspModel& model, int32_t surface, SurfaceLightmap& lightmap,
                    const LightMapIndex& map) {
    if (map.firstLight < 0)
        return;
    std::vector<uint8_t> shadow;
    int64_t number = 0;
    // The run ends at the first null light or at the end of the list. The number advances for
    // skipped lights as well, because it selects a light's block in the light bits; counting only
    // accepted lights would pair later ones with the wrong shadows.
    for (size_t i = static_cast<size_t>(map.firstLight); i < model.lights.size() && model.lights[i];
         ++i, ++number) {
        UObject* light = model.lights[i];
        preloadObject(light);
        if (!isLightmapLight(light))
            continue;
        const bool baked = isBakedSteadyLight(*light);
        LightmapLightEntry entry;
        if (!baked)
            entry = lightEntry(*light);
        // A dynamic light gets no shadow map and its shadow stays empty. Baked lights share one
        // buffer, since their shadows are needed only until bake returns, while an entry keeps its
        // own for later updates.
        if (baked || !entry.dynamic)
            shadowMap(model, map.bitsOffset, lightmap.width, lightmap.height, number,
                      baked ? shadow : entry.shadow);
        if (baked)
            bake(model, surface, lightmap, *light, shadow);
        else
            lightmap.lights.push_back(std::move(entry));
    }
}

} // namespace

SurfaceLightmap buildSurfaceLightmap(const BspModel& model, int32_t surface, const RgbColour& ambient,
                                     const SurfaceTransform& transform, const std::vector<UObject*>* lights) {
    const SurfaceFrame frame = checkedSurfaceFrame(model, surface);
    const LightMapIndex& map =
        model.lightMaps.at(static_cast<size_t>(model.surfs[static_cast<size_t>(surface)].lightMap));
    SurfaceLightmap lightmap;
    lightmap.width = std::max(1, map.samplesU);
    lightmap.height = std::max(1, map.samplesV);
    // Counted in 64 bits and checked before any allocation, so a huge grid fails cleanly instead
    // of overflowing.
    const int64_t count = static_cast<int64_t>(lightmap.width) * lightmap.height;
    if (count > maxLightmapSamples)
        throw std::length_error("lightmap too large");
    lightmap.transform = transform;
    const uint8_t rgb[3] = {ambientByte(ambient.r), ambientByte(ambient.g), ambientByte(ambient.b)};
    lightmap.texels.resize(static_cast<size_t>(count) * 3);
    // Ambient is written before any light, because bake adds to these texels.
    for (size_t i = 0; i < lightmap.texels.size(); ++i)
        lightmap.texels[i] = rgb[i % 3];
    lightmap.samples.reserve(static_cast<size_t>(count));
    for (int32_t b = 0; b < lightmap.height; ++b)
        for (int32_t a = 0; a < lightmap.width; ++a)
            lightmap.samples.push_back(transform.point(lightmapSamplePosition(model, surface, a, b)));
    const float lengthSquared = dot(frame.normal, frame.normal);
    // A degenerate normal becomes zero here instead of being divided by a length near zero.
    const Vector unit = lengthSquared >= 1e-8f ? frame.normal * (1.0f / std::sqrt(lengthSquared)) : Vector{};
    lightmap.normal = transform.normal(unit);
    // A list that is present but empty still replaces the model's run and leaves only ambient
    // light.
    if (lights)
        addListedLights(model, surface, lightmap, *lights, transform.point(frame.base));
    else
        addModelLights(model, surface, lightmap, map);
    return lightmap;
}

void updateSurfaceLightmap(SurfaceLightmap& lightmap, const BspModel& model, int32_t surface,
                           std::vector<uint8_t>& out, float time) {
    // Starts again from the baked texels, so `out` must not be lightmap.texels itself, or the
    // lights would add up with every call.
    out = lightmap.texels;
    for (LightmapLightEntry& entry : lightmap.lights) {
        if (!isLightmapLight(entry.light))
            continue;
        if (!entry.cached) {
            lightLayer(model, surface, lightmap, *entry.light, entry.shadow, entry.rect, time, entry.layer);
            const uint8_t effect = scriptValueAt<uint8_t>(*entry.light, offsets::Actor::LightEffect);
            // Once set, the flag skips this whole block, so a later change of the light's effect
            // goes unnoticed by this entry. Dynamic lights never become cached.
            entry.cached = !entry.dynamic && (effect == 7 || !isAnimatedEffect(effect));
        }
        // Runs for cached layers too: only the intensities are kept, while the colour is taken at
        // the current time.
        accumulateLight(*entry.light, entry.rect, entry.layer, lightmap.width, out, time);
    }
}

void expandLightmap(const std::vector<uint8_t>& texels, int32_t width, int32_t height,
                    std::vector<uint8_t>& image) {
    const int32_t w = std::max(width, 1), h = std::max(height, 1);
    image.resize(static_cast<size_t>(w + 4) * static_cast<size_t>(h + 4) * 4);
    // Too few texels give an opaque black image of full size, so the upload still has all its
    // pixels.
    const bool complete = texels.size() >= static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    uint8_t* pixel = image.data();
    for (int32_t y = -2; y < h + 2; ++y)
        for (int32_t x = -2; x < w + 2; ++x, pixel += 4) {
            // Clamping copies the edges into the border: a row of width 4 reads samples 0, 0, 0,
            // 1, 2, 3, 3, 3.
            const size_t i = (static_cast<size_t>(std::clamp(y, 0, h - 1)) * static_cast<size_t>(w) +
                              static_cast<size_t>(std::clamp(x, 0, w - 1))) *
                             3;
            for (size_t ch = 0; ch < 3; ++ch)
                pixel[ch] = complete ? static_cast<uint8_t>(std::min(255, texels[i + ch] * 2)) : 0;
            pixel[3] = 255;
        }
}

LightmapImage bakeLightmapImage(const BspModel& model, int32_t surface, const RgbColour& ambient,
                                float time) {
    // With no light list, the model's own lights are used together with their shadows.
    SurfaceLightmap lightmap = buildSurfaceLightmap(model, surface, ambient, SurfaceTransform{}, nullptr);
    std::vector<uint8_t> texels;
    updateSurfaceLightmap(lightmap, model, surface, texels, time);
    LightmapImage image;
    image.width = lightmap.width;
    image.height = lightmap.height;
    image.colours.resize(texels.size() / 3);
    for (size_t i = 0; i < image.colours.size(); ++i)
        image.colours[i] = {texels[i * 3] * 2.0f / 255.0f, texels[i * 3 + 1] * 2.0f / 255.0f,
                            texels[i * 3 + 2] * 2.0f / 255.0f};
    return image;
}

} // namespace hv
