#pragma once

#include "core/Vector.h"

#include <cmath>

namespace hv {

// How far from the origin the editor lets geometry reach, on every axis, and the largest size it takes for
// a primitive, a builder or the grid. The smallest distance tolerance of the geometry build is the 0.001
// band within which the coplanar merge and the line check take a point to lie on a plane; floats between
// 8192 and 16384 are 2^-10 (0.00098) apart, still below it, while beyond 16384 they are 0.002 apart and
// points the build must tell apart or join fall between two floats.
inline constexpr float worldExtent = 8192.0f;

// True for a finite size above 0 and at most worldExtent; false for NaN.
inline bool isWorldSize(double size) {
    return size > 0.0 && size <= static_cast<double>(worldExtent);
}

// True when every coordinate is finite and within ±worldExtent.
inline bool isInsideWorld(const Vector& point) {
    return std::fabs(point.x) <= worldExtent && std::fabs(point.y) <= worldExtent &&
           std::fabs(point.z) <= worldExtent;
}

} // namespace hv
