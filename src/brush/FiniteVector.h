/*
 * Tests that no component of a vector is NaN or infinite.
 */
#pragma once

#include "core/Vector.h"

#include <cmath>

namespace hv {

inline bool isFinite(const Vector& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace hv
