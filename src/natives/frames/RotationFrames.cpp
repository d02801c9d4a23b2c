/*
 * Converts rotators to coordinate frames and back. The roll, pitch and yaw steps each turn about
 * one axis, and the two frame builders chain them through transformBy in opposite orders with
 * opposite signs, so that one undoes the other. frameToRotator reads pitch and yaw off the forward
 * axis, then builds a frame from those two to measure the roll.
 */
#include "natives/frames/RotationFrames.h"

#include "core/RotatorSine.h"

#include <cmath>
#include <cstdint>

namespace hv {

namespace {

Coords axes(const Vector& x, const Vector& y, const Vector& z) {
    Coords c;
    c.xAxis = x;
    c.yAxis = y;
    c.zAxis = z;
    return c;
}

Coords rollStep(int32_t t, float sign) {
    const float c = rotatorCosine(t);
    const float s = rotatorSine(t) * sign;
    return axes({1, 0, 0}, {0, c, s}, {0, -s, c});
}

Coords pitchStep(int32_t t, float sign) {
    const float c = rotatorCosine(t);
    const float s = rotatorSine(t) * sign;
    return axes({c, 0, -s}, {0, 1, 0}, {s, 0, c});
}

Coords yawStep(int32_t t, float sign) {
    const float c = rotatorCosine(t);
    const float s = rotatorSine(t) * sign;
    return axes({c, -s, 0}, {s, c, 0}, {0, 0, 1});
}

// Radians to rotator units with π as the float nearest it, truncated toward zero; not a number gives 0.
int32_t rotatorUnits(double radians) {
    // This float is slightly above π, so with the truncation an exact quarter turn of π/2 gives
    // 16383, not 16384.
    constexpr double pi = static_cast<double>(3.14159265358979f);
    const double units = std::trunc(radians * 32768.0 / pi);
    if (std::isnan(units))
        return 0;
    // atan2 stays within ±π, so the units lie within ±32768.
    return static_cast<int32_t>(units);
}

} // namespace

Coords frameWithRotation(Coords a, const Rotator& r) {
    a.transformBy(rollStep(r.roll, 1.0f));
    a.transformBy(pitchStep(r.pitch, 1.0f));
    a.transformBy(yawStep(r.yaw, 1.0f));
    return a;
}

Coords frameWithInverseRotation(Coords a, const Rotator& r) {
    // The transposed steps are the steps of the negated sine.
    a.transformBy(yawStep(r.yaw, -1.0f));
    a.transformBy(pitchStep(r.pitch, -1.0f));
    a.transformBy(rollStep(r.roll, -1.0f));
    return a;
}

Rotator frameToRotator(const Coords& f) {
    const Vector& x = f.xAxis;
    const float flat = x.x * x.x + x.y * x.y;
    Rotator r;
    r.pitch = rotatorUnits(std::atan2(static_cast<double>(x.z), std::sqrt(static_cast<double>(flat))));
    r.yaw = rotatorUnits(std::atan2(static_cast<double>(x.y), static_cast<double>(x.x)));
    // Pitch and yaw without roll give the y axis an unrolled object would have; the roll is the
    // angle of f's y and z axes against it.
    const Coords s = frameWithRotation(Coords{}, Rotator{r.pitch, r.yaw, 0});
    r.roll = rotatorUnits(
        std::atan2(static_cast<double>(dot(s.yAxis, f.zAxis)), static_cast<double>(dot(s.yAxis, f.yAxis))));
    return r;
}

} // namespace hv
