#pragma once

#include "core/Vector.h"
#include "geometry/Coords.h"

namespace hv {

// The unit vector, or zero below a squared length of 1e-8: the squared length summed in single
// precision, the root, its reciprocal and the products in double.
Vector normalOrZero(const Vector& v);

// Cuts the segment a–b to the slab zmin ≤ z ≤ zmax, both ends moved along the unclipped segment. False,
// with nothing changed, when both ends lie below zmin or both above zmax.
bool clipSegmentZ(Vector& a, Vector& b, float zmin, float zmax);

// The rotator whose forward axis is the frame's X and whose roll turns its Y and Z, each angle rounded to
// the nearest unit (halves away from zero). The origin is not used.
Rotator rotatorFromAxes(const Coords& frame);

// b − a per component, truncated to 16 bits: the shorter way between the two angles.
Rotator rotatorDelta(const Rotator& a, const Rotator& b);

} // namespace hv
