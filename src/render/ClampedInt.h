#pragma once

#include <cmath>
#include <cstdint>

namespace hv {

// Float to 32-bit integer, truncated toward zero, with the value clamped into [lo, hi] before the
// conversion (so an out-of-range or infinite value cannot overflow it); NaN gives lo.
inline int32_t clampedInt(double v, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) {
    if (!(v > static_cast<double>(lo)))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<int32_t>(v);
}

} // namespace hv
