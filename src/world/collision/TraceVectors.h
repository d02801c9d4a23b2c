/*
 * Vector arithmetic in double precision for the model traces: float points are widened on entry,
 * the geometry is worked out in double, and results are narrowed again at the end.
 */
#pragma once

#include "core/Vector.h"

#include <cmath>

namespace hv::trace {

// The double-precision points and directions of the model traces.
struct DVec {
    double x = 0;
    double y = 0;
    double z = 0;
};

inline DVec toDouble(const Vector& v) { return {v.x, v.y, v.z}; }
inline Vector toFloat(const DVec& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline DVec operator+(const DVec& a, const DVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline DVec operator-(const DVec& a, const DVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline DVec operator*(const DVec& a, double f) { return {a.x * f, a.y * f, a.z * f}; }
inline double dot(const DVec& a, const DVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Operand order sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapped it gives (0,0,-1).
inline DVec cross(const DVec& a, const DVec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const DVec& a) { return std::sqrt(dot(a, a)); }

} // namespace hv::trace
