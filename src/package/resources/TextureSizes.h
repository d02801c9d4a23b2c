#pragma once

#include "package/resources/MipMap.h"

#include <cstdint>

namespace hv {

// Sizes of a mip level in 64 bits: its width and height come from files and their products need not fit
// in 32 bits (width × height × 4 need not even fit in 64).

inline uint64_t texelCount(const MipMap& mip) {
    return uint64_t{mip.uSize} * mip.vSize;
}

// True when the level holds four bytes for each of its texels.
inline bool holdsRgba8(const MipMap& mip) {
    return texelCount(mip) <= mip.data.size() / 4;
}

} // namespace hv
