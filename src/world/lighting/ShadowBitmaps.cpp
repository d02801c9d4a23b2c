/*
 * Turns a surface's light map record into a grid of world points, casts a ray from each light to
 * each point in its reach, and packs the answers into bits. Tracing fills a SurfaceBitmaps of its
 * own and storing appends that to the model, so tracing can run on several threads while the
 * appends, which set the record's offsets from the current array sizes, must be done one at a
 * time.
 */
#include "world/lighting/ShadowBitmaps.h"

#include "core/ScriptValues.h"
#include "core/StopSignals.h"
#include "geometry/BspModel.h"
#include "geometry/LightRay.h"
#include "geometry/LightingStats.h"
#include "geometry/PolyFlags.h"
#include "geometry/SurfaceFrame.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>

namespace hv {

namespace {

// Samples lie this far in front of the surface.
constexpr float sampleLift = 4.0f;

// Where the samples of a grid lie in the world.
struct SampleGrid {
    Vector origin; // sample (0, 0)
    Vector stepU;  // to the next sample of a row
    Vector stepV;  // to the next row
    uint8_t rayFlags = LightRayFlags::Passable;

    Vector at(int32_t i, int32_t j) const {
        return origin + stepV * static_cast<float>(j) + stepU * static_cast<float>(i);
    }
};

SampleGrid sampleGrid(const LightMapIndex& record, uint32_t polyFlags, const SurfaceFrame& frame) {
    // The world directions that move one texture unit along U and along V within the plane.
    const Vector vCrossN = cross(frame.textureV, frame.normal);
    // Inverts the texture axes within the plane, so that invU changes U by one and leaves V alone.
    // With textureU (2,0,0), textureV (0,2,0) and normal (0,0,1), det is 4 and invU is (0.5,0,0):
    // one texture unit is half a world unit. The axes must not be parallel within the plane, or
    // det is zero.
    const float det = dot(frame.textureU, vCrossN);
    const Vector nCrossU = cross(frame.normal, frame.textureU);
    const Vector invU{vCrossN.x / det, vCrossN.y / det, vCrossN.z / det};
    const Vector invV{nCrossU.x / det, nCrossU.y / det, nCrossU.z / det};

    SampleGrid grid;
    grid.origin = frame.base + frame.normal * sampleLift + invU * record.pan.x + invV * record.pan.y;
    float spacingU = record.spacingU;
    float spacingV = record.spacingV;
    if (polyFlags & PolyFlags::BrightCorners) {
        // The end samples move 0.125 inside the surface's extent instead of 0.125 outside it.
        grid.rayFlags = LightRayFlags::Passable | LightRayFlags::ToleratesSolid;
        // The origin moves in by 0.25 and the whole span shrinks by 0.5, so both ends move
        // equally. Five samples 32 apart become 31.875 apart and run from 0.25 to 127.75 instead
        // of 0 to 128.
        spacingU -= 0.5f / static_cast<float>(record.samplesU - 1);
        spacingV -= 0.5f / static_cast<float>(record.samplesV - 1);
        grid.origin = grid.origin + (invU + invV) * 0.25f;
    }
    grid.stepU = invU * spacingU;
    grid.stepV = invV * spacingV;
    return grid;
}

} // namespace

float lightReach(const UObject& light) {
    // LightRadius is a byte, so the reach runs from 25 to 6400; a radius of 64 gives 1625.
    return (static_cast<float>(scriptValueAt<uint8_t>(light, offsets::Actor::LightRadius)) + 1.0f) * 25.0f;
}

bool traceLightBitmap(LightRayContext& ray, const BspModel& rayModel, const LightMapIndex& record,
                      uint32_t polyFlags, const UObject& light, const SurfaceFrame& frame, uint8_t* bitmap) {
    // A negative count is taken as zero, which leaves the bitmap untouched and returns false.
    const int32_t samplesU = std::max(record.samplesU, 0);
    const int32_t samplesV = std::max(record.samplesV, 0);
    const auto stride = static_cast<size_t>((samplesU + 7) / 8);
    const SampleGrid grid = sampleGrid(record, polyFlags, frame);
    const bool rootOutside = rayModel.rootOutside != 0;
    const Vector location = scriptValueAt<Vector>(light, offsets::Actor::Location);
    const float reach = lightReach(light);
    bool anyLit = false;
    for (int32_t j = 0; j < samplesV; ++j) {
        for (size_t b = 0; b < stride; ++b) {
            uint8_t bits = 0;
            bool last = false;
            int32_t k = 0;
            for (int32_t i = static_cast<int32_t>(8 * b); k < 8 && i < samplesU; ++k, ++i) {
                const Vector p = grid.at(i, j);
                // A sample exactly at the reach stays dark, and the negated test also turns down a
                // distance that is not a number. The loop header still advances k, so later
                // samples keep their bit positions.
                if (!(sizeSquared(p - location) < reach * reach))
                    continue;
                bool lit = true;
                if (!rayModel.nodes.empty()) {
                    // The context is reused from ray to ray, so its flag is cleared before each.
                    ray.reachedOpenSpace = false;
                    lit = lightRayClear(ray, rayModel, 0, rootOutside, grid.rayFlags, location, p);
                }
                if (lit)
                    bits |= static_cast<uint8_t>(1u << k);
                // Samples out of reach do not change this. In a row of 10, if sample 8 is lit and
                // sample 9 is out of reach, the second byte is 0x01 with k at 2, and the padding
                // makes it 0xFD.
                last = lit;
                anyLit = anyLit || lit;
            }
            // The bits past a row's last sample repeat the last sample in range.
            if (k < 8 && last)
                bits |= static_cast<uint8_t>(0xFFu << k);
            bitmap[static_cast<size_t>(j) * stride + b] = bits;
        }
    }
    return anyLit;
}

size_t shadowBitmapSize(const LightMapIndex& record) {
    const auto stride = static_cast<size_t>((std::max(record.samplesU, 0) + 7) / 8);
    // Must agree with the stride in traceLightBitmap, which writes this many bytes: a 10 by 6 grid
    // takes 2 bytes a row, 12 in all.
    return static_cast<size_t>(std::max(record.samplesV, 0)) * stride;
}

SurfaceBitmaps traceShadowBitmaps(LightRayContext& ray, const BspModel& rayModel, const LightMapIndex& record,
                                  uint32_t polyFlags, const std::vector<UObject*>& lights,
                                  const SurfaceFrame& frame) {
    const size_t size = shadowBitmapSize(record);
    SurfaceBitmaps traced;
    for (UObject* light : lights) {
        if (light == nullptr)
            continue;
        throwIfStopRequested();
        // Written in place at the end of the bits, and taken back when the light reaches no sample.
        const size_t start = traced.bits.size();
        // Growing may move the storage, so the pointer for the trace is taken only afterwards.
        traced.bits.resize(start + size);
        if (traceLightBitmap(ray, rayModel, record, polyFlags, *light, frame, traced.bits.data() + start))
            traced.lights.push_back(light);
        else
            traced.bits.resize(start);
    }
    return traced;
}

void storeShadowBitmaps(BspModel& storeModel, LightMapIndex& record, const SurfaceBitmaps& bitmaps,
                        LightingStats& stats) {
    // Both offsets are read before anything is appended. With 5 entries already in lights and two
    // new ones, firstLight is 5, the lights take 5 and 6, and the closing null takes 7; with none,
    // firstLight points straight at the null.
    record.bitsOffset = static_cast<int32_t>(storeModel.lightBits.size());
    record.firstLight = static_cast<int32_t>(storeModel.lights.size());
    storeModel.lights.insert(storeModel.lights.end(), bitmaps.lights.begin(), bitmaps.lights.end());
    storeModel.lightBits.insert(storeModel.lightBits.end(), bitmaps.bits.begin(), bitmaps.bits.end());
    stats.bitmaps += bitmaps.lights.size();
    storeModel.lights.push_back(nullptr);
}

void buildShadowBitmaps(const BspModel& rayModel, BspModel& storeModel, LightMapIndex& record,
                        uint32_t polyFlags, const std::vector<UObject*>& lights, LightingStats& stats,
                        const SurfaceFrame& frame) {
    LightRayContext ray;
    // The trace finishes before the store begins, so a stop thrown between lights leaves
    // storeModel and the record unchanged.
    storeShadowBitmaps(storeModel, record,
                       traceShadowBitmaps(ray, rayModel, record, polyFlags, lights, frame), stats);
}

} // namespace hv
