#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
struct LightRayContext;
struct LightingStats;
struct LightMapIndex;
struct SurfaceFrame;
class UObject;

// The shadow bitmaps of one surface before they are stored: the lights that reach a sample, in candidate
// order, and their bitmaps one after another.
struct SurfaceBitmaps {
    std::vector<UObject*> lights;
    std::vector<uint8_t> bits;
};

// The bytes of one light's bitmap over the record's grid: (samplesU + 7) / 8 a row, samplesV rows.
size_t shadowBitmapSize(const LightMapIndex& record);

// Traces one light's bitmap over the record's grid into `bitmap` (shadowBitmapSize bytes), as
// traceShadowBitmaps does for each light; true when a sample sees the light. Reads the models, the record
// and the light only: threads may trace different bitmaps at once, each with a ray context of its own.
bool traceLightBitmap(LightRayContext& ray, const BspModel& rayModel, const LightMapIndex& record,
                      uint32_t polyFlags, const UObject& light, const SurfaceFrame& frame, uint8_t* bitmap);

// Traces the bitmaps that buildShadowBitmaps stores, reading the models, the record and the lights only:
// threads may trace different surfaces at once, each with a ray context of its own. Stops (throwing)
// between lights when a stop was asked for.
SurfaceBitmaps traceShadowBitmaps(LightRayContext& ray, const BspModel& rayModel, const LightMapIndex& record,
                                  uint32_t polyFlags, const std::vector<UObject*>& lights,
                                  const SurfaceFrame& frame);

// Appends traced bitmaps to `storeModel` as buildShadowBitmaps does, pointing the record at them.
void storeShadowBitmaps(BspModel& storeModel, LightMapIndex& record, const SurfaceBitmaps& bitmaps,
                        LightingStats& stats);

// Builds the shadow bitmaps of one surface whose grid `record` is laid out: for each candidate light, one
// bit a sample (least significant first, rows of (samplesU + 7) / 8 bytes) telling whether the sample,
// four units in front of the surface, sees the light through `rayModel` within the light's radius. The
// bitmaps of the lights that reach a sample, and those lights, are appended to `storeModel` and counted;
// the run of lights ends with a null entry in every case. `frame` is the surface's in world space.
void buildShadowBitmaps(const BspModel& rayModel, BspModel& storeModel, LightMapIndex& record,
                        uint32_t polyFlags, const std::vector<UObject*>& lights, LightingStats& stats,
                        const SurfaceFrame& frame);

// The reach of a light: (LightRadius + 1) × 25.
float lightReach(const UObject& light);

} // namespace hv
