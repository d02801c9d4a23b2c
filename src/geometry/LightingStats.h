#pragma once

#include <cstdint>

namespace hv {

// What one static light build did.
struct LightingStats {
    uint64_t lightMaps = 0; // lightmap records laid out, for level surfaces and mover polys
    uint64_t lights = 0;    // lights taken
    uint64_t texels = 0;    // samples of the level surfaces' grids (mover polys not counted)
    uint64_t bitmaps = 0;   // shadow bitmaps stored
};

} // namespace hv
