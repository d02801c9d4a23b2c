#pragma once

#include "core/Vector.h"

namespace hv::vm {

// A random direction is drawn again when its squared length is above 1 or below this.
inline constexpr float minimumRandomSquaredLength = 9.9999997e-05f;

// A random unit vector: three unit floats per try, retried until they fall inside the unit ball and
// away from its centre.
Vector randomUnitVector();
// The same from another source of unit floats, retried while the squared length is above 1 or below
// `minimumSquared`; the unit vector is zero when the try kept has no direction.
Vector randomBallDirection(float (*draw)(), float minimumSquared);
// Pitch and Yaw from one draw each; Roll from a third draw only when withRoll is set.
Rotator randomRotator(bool withRoll);

} // namespace hv::vm
