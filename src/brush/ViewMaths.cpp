/*
 * Normalises vectors, cuts segments to a height slab and turns axes into integer rotators. The
 * functions share no state, and angles count 32768 units to the half turn.
 */
#include "brush/ViewMaths.h"

#include "core/VectorMath.h"

#include <cmath>
#include <numbers>

namespace hv {

Vector normalOrZero(const Vector& v) {
    return unitVector(v);
}

namespace {

// The point at height `bound` on the line through a and b.
Vector crossingAt(const Vector& a, const Vector& b, float bound) {
    const float s = (bound - a.z) / (b.z - a.z);
    return {a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
}

// A quarter turn (π/2) gives 16384; exactly π gives 32768, not −32768.
int32_t angleUnits(double radians) {
    return static_cast<int32_t>(std::round(radians * 32768.0 / std::numbers::pi));
}

} // namespace

bool clipSegmentZ(Vector& a, Vector& b, float zmin, float zmax) {
    if ((a.z < zmin && b.z < zmin) || (a.z > zmax && b.z > zmax))
        return false;
    // Both cuts use the original ends, as a may already have moved when b is cut. With zmin ≤
    // zmax, the test above leaves a cut end's z different from the other's, so crossingAt never
    // divides by zero.
    const Vector a0 = a;
    const Vector b0 = b;
    if (a0.z < zmin)
        a = crossingAt(a0, b0, zmin);
    else if (a0.z > zmax)
        a = crossingAt(a0, b0, zmax);
    if (b0.z < zmin)
        b = crossingAt(a0, b0, zmin);
    else if (b0.z > zmax)
        b = crossingAt(a0, b0, zmax);
    return true;
}

Rotator rotatorFromAxes(const Coords& frame) {
    const Vector& x = frame.xAxis;
    const double pitch = std::atan2(double{x.z}, std::sqrt(double{x.x} * x.x + double{x.y} * x.y));
    const double yaw = std::atan2(double{x.y}, double{x.x});
    const double roll = std::atan2(-double{frame.yAxis.z}, double{frame.zAxis.z});
    return {angleUnits(pitch), angleUnits(yaw), angleUnits(roll)};
}

Rotator rotatorDelta(const Rotator& a, const Rotator& b) {
    // Unsigned subtraction avoids signed overflow: from 65000 to 100 gives 636, not −64900.
    auto wrap = [](int32_t from, int32_t to) {
        return static_cast<int32_t>(
            static_cast<int16_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from)));
    };
    return {wrap(a.pitch, b.pitch), wrap(a.yaw, b.yaw), wrap(a.roll, b.roll)};
}

} // namespace hv
