#pragma once

#include "core/Vector.h"

#include <cstdint>

// Vector and rotator maths, as script code does them. Rotator components are angles of 65536 units per turn;
// a rotation uses each component's low 16 bits, while the arithmetic keeps all 32.
namespace hv {

// 2π/65536 as a float.
inline constexpr float angleUnitToRadians = 9.58738e-05f;
// Below this squared length a vector has no direction.
inline constexpr double minimumNormalSquaredLength = 1e-8;

// The coordinate axes of a rotation.
struct RotatorAxes {
    Vector x, y, z;
};

RotatorAxes rotatorAxes(const Rotator& r);

// Single-precision length: sqrt of (X² + Y²) + Z².
float vectorSize(const Vector& v);
float dotProduct(const Vector& a, const Vector& b);
Vector crossProduct(const Vector& a, const Vector& b);
// The unit vector, scaled in double precision; the zero vector when the squared length is below 1e-8.
Vector unitVector(const Vector& v);
// v mirrored at the plane through the origin with normal n; v itself when n has no direction.
Vector mirrorVector(const Vector& v, const Vector& n);

// v in r's frame: its components along r's axes.
Vector vectorInFrame(const Vector& v, const Rotator& r);
// v rotated by r.
Vector rotateVector(const Vector& v, const Rotator& r);

// The rotator whose axes are x, y and z (the roll taken from y and z against the rotator's own Y axis).
Rotator orthoRotation(const Vector& x, const Vector& y, const Vector& z);
// Each component brought to -32768..32767 by its low 16 bits.
Rotator normalizeRotator(const Rotator& r);

// Each component times f, truncated toward zero.
Rotator scaleRotator(const Rotator& r, float f);
// Each component times 1/f, the reciprocal taken first.
Rotator divideRotator(const Rotator& r, float f);
Rotator addRotators(const Rotator& a, const Rotator& b);
Rotator subtractRotators(const Rotator& a, const Rotator& b);

// The direction a rotator faces, computed in double precision from each component's low 16 bits.
Vector rotatorToVector(const Rotator& r);
// The rotator facing along v (roll 0), components kept to 16 bits.
Rotator vectorToRotator(const Vector& v);
// Truncation toward zero; NaN and values outside the int range give INT32_MIN.
int32_t floatToInt(float f);
// Truncation toward zero, wrapped modulo 2^32 like the int sums (2^31 gives INT32_MIN: the same angle);
// NaN and infinities give 0.
int32_t floatToIntWrapped(float f);
// Truncation toward zero, held to the int range (NaN gives 0): for counts typed by the user, where a huge
// value means "as many as allowed".
int32_t floatToIntSaturated(float f);

} // namespace hv
