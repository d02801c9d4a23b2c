#pragma once

#include "core/Vector.h"
#include "geometry/Coords.h"

// Rotations as coordinate frames, the angles through the rotator sine at 16384 steps a turn. Composing is
// Coords::transformBy and transposing Coords::transposed.
namespace hv {

// `a` re-expressed through the roll, pitch and yaw steps of `r` in turn. On the identity it gives the
// forward, right and up axes of an object turned by `r`: it takes world directions into the object's.
Coords frameWithRotation(Coords a, const Rotator& r);

// `a` re-expressed through the transposed yaw, pitch and roll steps: on the identity it takes the object's
// directions back to the world.
Coords frameWithInverseRotation(Coords a, const Rotator& r);

// The rotation whose frame is nearest `f`'s axes, each angle truncated toward zero; an angle that is not a
// number gives 0.
Rotator frameToRotator(const Coords& f);

} // namespace hv
