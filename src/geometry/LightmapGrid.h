#pragma once

#include <cstdint>

namespace hv {

struct LightMapIndex;

// Lays out the sample grid of a surface whose vertices span [minU, maxU] × [minV, maxV] in texture
// coordinates: 2 to 256 samples an axis, starting at the texel size its poly flags choose (16, 32, 64 or
// 128) and doubling it per axis until the count fits. The samples run from 0.125 before the smallest
// coordinate to 0.125 past the largest. Sets bitsOffset to 0 and leaves firstLight alone.
void lightmapGrid(LightMapIndex& record, uint32_t polyFlags, float minU, float minV, float maxU, float maxV);

} // namespace hv
