#pragma once

#include "geometry/Coords.h"

namespace hv {

class UObject;

// A mesh actor's frame: origin Location + PrePivot, the rotation's axes scaled by DrawScale.
Coords meshActorFrame(const UObject& actor);

// The frame of a weapon held on the weapon triangle (v0, v1, v2): origin midway between v0 and v2, the
// first axis along v0 → v1, the second across the triangle, each scaled by thirdPersonScale (1 when it
// is not above 0). An axis too short to normalise is zero, and so are those built from it.
Coords weaponFrame(const Vector& v0, const Vector& v1, const Vector& v2, float thirdPersonScale);

} // namespace hv
