/*
 * Does the vector and rotator arithmetic, with the float-to-integer conversions it rests on.
 * Angles are read from the low 16 bits of a rotator component, so 0 and 65536 point the same way.
 * rotatorAxes turns a rotator into three axes, which rotateVector and vectorInFrame apply in
 * opposite directions and from which orthoRotation recovers a rotator. That path computes in
 * single precision, while rotatorToVector and vectorToRotator work in double.
 */
#include "core/VectorMath.h"

#include "core/FloatMath.h"
#include "core/IntMath.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace hv {
namespace {

constexpr float unitsPerHalfTurn = 32768.0f;
constexpr float pi = 3.1415927f;

struct SinCos {
    float s = 0.0f;
    float c = 0.0f;
};

SinCos angleSinCos(int32_t component) {
    // The mask wraps negative angles into one turn: -16384 becomes 49152, three quarters of a
    // turn.
    const float radians = static_cast<float>(static_cast<uint32_t>(component) & 0xFFFFu) * angleUnitToRadians;
    SinCos out;
    ::sincosf(radians, &out.s, &out.c);
    return out;
}

int32_t radiansToUnits(float radians) {
    // Keeps the sign, unlike rotatorUnits: -pi/2 gives -16384 here and 49152 there.
    return floatToInt(radians * unitsPerHalfTurn / pi);
}

// Angle of one rotator component: its low 16 bits as unsigned turns of 65536.
double rotatorAngle(int32_t units) {
    return static_cast<double>(static_cast<uint16_t>(units)) * std::numbers::pi / 32768.0;
}

// Radians to rotator units, truncated toward zero and kept to 16 bits. The
// multiplication comes first so that pi and -pi/2 land on whole units.
int32_t rotatorUnits(double radians) {
    return floatToInt(static_cast<float>(radians * 32768.0 / std::numbers::pi)) & 0xFFFF;
}

} // namespace

RotatorAxes rotatorAxes(const Rotator& r) {
    const SinCos p = angleSinCos(r.pitch);
    const SinCos y = angleSinCos(r.yaw);
    const SinCos q = angleSinCos(r.roll);
    // The axes are the rotated unit vectors. A yaw of 16384 alone gives about (0, 1, 0) for x and
    // (-1, 0, 0) for y.
    RotatorAxes axes;
    axes.x = {p.c * y.c, p.c * y.s, p.s};
    axes.y = {q.s * p.s * y.c - q.c * y.s, q.s * p.s * y.s + q.c * y.c, -q.s * p.c};
    axes.z = {-(q.c * p.s * y.c + q.s * y.s), y.c * q.s - q.c * p.s * y.s, q.c * p.c};
    return axes;
}

float vectorSize(const Vector& v) {
    return std::sqrt((v.x * v.x + v.y * v.y) + v.z * v.z);
}

float dotProduct(const Vector& a, const Vector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector crossProduct(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector unitVector(const Vector& v) {
    const double squared = (v.x * v.x + v.y * v.y) + v.z * v.z;
    // Too short a vector gives the zero vector, so callers cannot count on a result of length 1.
    if (squared < minimumNormalSquaredLength)
        return {};
    const double k = 1.0 / std::sqrt(squared);
    return {static_cast<float>(v.x * k), static_cast<float>(v.y * k), static_cast<float>(v.z * k)};
}

Vector mirrorVector(const Vector& v, const Vector& n) {
    // `n` may have any length. Mirroring (1, 0, -1) at (0, 0, 5) uses (0, 0, 1), gets -2 for
    // `twice` and returns (1, 0, 1). A zero normal leaves `v` unchanged.
    const Vector unit = unitVector(n);
    const float twice = 2.0f * dotProduct(v, unit);
    return {v.x - twice * unit.x, v.y - twice * unit.y, v.z - twice * unit.z};
}

Vector vectorInFrame(const Vector& v, const Rotator& r) {
    const RotatorAxes axes = rotatorAxes(r);
    // The axes are perpendicular and of unit length, so these dot products undo rotateVector up to
    // rounding.
    return {dotProduct(v, axes.x), dotProduct(v, axes.y), dotProduct(v, axes.z)};
}

Vector rotateVector(const Vector& v, const Rotator& r) {
    const RotatorAxes a = rotatorAxes(r);
    return {v.x * a.x.x + v.y * a.y.x + v.z * a.z.x, v.x * a.x.y + v.y * a.y.y + v.z * a.z.y,
            v.x * a.x.z + v.y * a.y.z + v.z * a.z.z};
}

Rotator orthoRotation(const Vector& x, const Vector& y, const Vector& z) {
    Rotator r;
    r.yaw = radiansToUnits(std::atan2(x.y, x.x));
    r.pitch = radiansToUnits(std::atan2(x.z, std::sqrt(x.x * x.x + x.y * x.y)));
    // The Y axis of (Pitch, Yaw, 0): with no roll the pitch terms vanish.
    const SinCos yaw = angleSinCos(r.yaw);
    // Yaw has to be known before this step. For axes made by rotatorAxes, the dot products of z
    // and y with `w` are the sine and cosine of the roll, which atan2 turns back into the angle.
    const Vector w{-yaw.s, yaw.c, -0.0f};
    r.roll = radiansToUnits(std::atan2(dotProduct(z, w), dotProduct(y, w)));
    return r;
}

Rotator normalizeRotator(const Rotator& r) {
    // Maps each component to -32768..32767: 49152 becomes -16384 and 32768 becomes -32768.
    const auto wrap = [](int32_t c) { return static_cast<int32_t>(static_cast<int16_t>(c & 0xFFFF)); };
    return {wrap(r.pitch), wrap(r.yaw), wrap(r.roll)};
}

Rotator scaleRotator(const Rotator& r, float f) {
    // Truncates toward zero, so 5 scaled by 0.5 gives 2; a product outside the int32 range becomes
    // INT32_MIN.
    const auto scale = [f](int32_t c) { return floatToInt(static_cast<float>(c) * f); };
    return {scale(r.pitch), scale(r.yaw), scale(r.roll)};
}

Rotator divideRotator(const Rotator& r, float f) {
    return scaleRotator(r, 1.0f / f);
}

Rotator addRotators(const Rotator& a, const Rotator& b) {
    return {intAdd(a.pitch, b.pitch), intAdd(a.yaw, b.yaw), intAdd(a.roll, b.roll)};
}

Rotator subtractRotators(const Rotator& a, const Rotator& b) {
    return {intSubtract(a.pitch, b.pitch), intSubtract(a.yaw, b.yaw), intSubtract(a.roll, b.roll)};
}

Vector rotatorToVector(const Rotator& r) {
    // Roll is not used, since turning about the direction itself does not change it.
    double p = rotatorAngle(r.pitch);
    double y = rotatorAngle(r.yaw);
    return {static_cast<float>(std::cos(p) * std::cos(y)), static_cast<float>(std::cos(p) * std::sin(y)),
            static_cast<float>(std::sin(p))};
}

Rotator vectorToRotator(const Vector& v) {
    double x = v.x, y = v.y, z = v.z;
    Rotator r;
    // Components come out in 0..65535, so (0, -1, 0) gives a yaw of 49152. Roll stays 0 because a
    // direction does not determine it.
    r.yaw = rotatorUnits(std::atan2(y, x));
    r.pitch = rotatorUnits(std::atan2(z, std::sqrt(x * x + y * y)));
    return r;
}

int32_t floatToInt(float f) {
    // Both bounds are exact floats; NaN fails the test and lands on INT32_MIN too.
    if (f >= -2147483648.0f && f < 2147483648.0f)
        return static_cast<int32_t>(f);
    return std::numeric_limits<int32_t>::min();
}

int32_t floatToIntSaturated(float f) {
    // NaN fails both range tests below and would reach the cast, whose result is then undefined.
    if (std::isnan(f))
        return 0;
    if (f >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (f < -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(f);
}

int32_t floatToIntWrapped(float f) {
    if (!std::isfinite(f))
        return 0;
    // fmod is exact, so the remainder is the wrapped value for every float.
    const double wrapped = std::fmod(std::trunc(static_cast<double>(f)), 4294967296.0);
    // Goes through int64 because casting a negative double straight to uint32 is undefined. An
    // input of 4294967808 leaves 512, and -1 becomes 4294967295 before wrapInt.
    return wrapInt(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}

} // namespace hv
