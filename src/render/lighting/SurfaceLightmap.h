#pragma once

#include "core/Vector.h"
#include "geometry/SurfaceFrame.h"
#include "render/lighting/LightColour.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
class UObject;

// Model space to world space: identity for the level, a mover's placement for its model copy. A point p
// maps to translation + X·a + Y·b + Z·c with (a, b, c) = (p − pivot) ∘ scale.
struct SurfaceTransform {
    bool identity = true;
    Vector translation;
    int32_t reserved[3] = {};
    Vector axisX{1.0f, 0.0f, 0.0f};
    Vector axisY{0.0f, 1.0f, 0.0f};
    Vector axisZ{0.0f, 0.0f, 1.0f};
    Vector scale{1.0f, 1.0f, 1.0f};
    Vector pivot;

    Vector point(const Vector& p) const;
    // Normalised; zero when it has no direction.
    Vector normal(const Vector& n) const;
    // The inverse of point.
    Vector toModel(const Vector& p) const;
};

// Half-open sample ranges [uLo, uHi) × [vLo, vHi) that a light can reach.
struct LightRect {
    int32_t uLo = 0;
    int32_t uHi = 0;
    int32_t vLo = 0;
    int32_t vHi = 0;
};

// A light whose contribution is evaluated on every update of the lightmap.
struct LightmapLightEntry {
    UObject* light = nullptr;
    bool dynamic = false;
    bool cached = false; // the layer is up to date and is not recomputed
    LightRect rect;
    std::vector<uint8_t> shadow; // width × height filtered visibility; empty for dynamic lights
    std::vector<uint8_t> layer;  // width × height intensities
};

// One surface's lightmap while its texels can change. Texels are R, G, B bytes of 0 to 127 per sample.
struct SurfaceLightmap {
    int32_t width = 1;
    int32_t height = 1;
    Vector normal;               // world space, normalised
    std::vector<Vector> samples; // world positions, row by row
    std::vector<uint8_t> texels; // ambient and the baked lights
    std::vector<LightmapLightEntry> lights;
    SurfaceTransform transform;
};

// The largest lightmap, in samples, that a build accepts.
inline constexpr int64_t maxLightmapSamples = int64_t{1} << 24;

// True when the surface index and the point, vector and lightmap indices it holds are in range, so that
// checkedSurfaceFrame and the lightmap functions below do not throw for it.
bool surfaceHasLightmap(const BspModel& model, int32_t surface);

// The frame of surface number `surface` (its axes and normal not normalised); unlike surfaceFrame, throws
// std::out_of_range for an index outside its array.
SurfaceFrame checkedSurfaceFrame(const BspModel& model, int32_t surface);

// Sample (a, b) of the surface's lightmap grid in model space; the base point when the frame is degenerate.
Vector lightmapSamplePosition(const BspModel& model, int32_t surface, int32_t a, int32_t b);

// The samples a light at `light` (model space) with this radius can reach, clamped to the grid.
LightRect lightRect(const BspModel& model, int32_t surface, const Vector& light, float radius);

// The 3 × 3 filtered visibility of light number k from the model's light bits: w × h bytes, 254 for a
// fully visible neighbourhood. A block that does not lie wholly inside the light bits reads as all dark.
void shadowMap(const BspModel& model, int64_t dataOffset, int32_t width, int32_t height, int64_t lightNumber,
               std::vector<uint8_t>& out);

// The light's intensity over the lightmap's samples inside its rect; 0 elsewhere and where shadowed.
void lightLayer(const BspModel& model, int32_t surface, const SurfaceLightmap& lightmap, const UObject& light,
                const std::vector<uint8_t>& shadow, LightRect& rect, float time, std::vector<uint8_t>& layer);

// Adds a light's layer in its colour at that time to the texels, saturating at 127.
void accumulateLight(const UObject& light, const LightRect& rect, const std::vector<uint8_t>& layer,
                     int32_t width, std::vector<uint8_t>& texels, float time);

// Builds the lightmap of a surface: ambient, baked lights and the entries of the lights that change. With
// a light list (a mover's) those lights are taken instead of the model's own runs, without shadows.
// Throws std::out_of_range for bad indices and std::length_error beyond maxLightmapSamples.
SurfaceLightmap buildSurfaceLightmap(const BspModel& model, int32_t surface, const RgbColour& ambient,
                                     const SurfaceTransform& transform, const std::vector<UObject*>* lights);

// The baked texels plus every light entry at that time.
void updateSurfaceLightmap(SurfaceLightmap& lightmap, const BspModel& model, int32_t surface,
                           std::vector<uint8_t>& out, float time);

// The RGBA image of the texels, (w + 4) × (h + 4) with a two-pixel border copied from the edges; each
// channel doubled, alpha 255.
void expandLightmap(const std::vector<uint8_t>& texels, int32_t width, int32_t height,
                    std::vector<uint8_t>& image);

// A surface's lightmap as colours, texel × 2 / 255, from an identity build and one update.
struct LightmapImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<RgbColour> colours;
};
LightmapImage bakeLightmapImage(const BspModel& model, int32_t surface, const RgbColour& ambient, float time);

} // namespace hv
