#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;

// Moves the actor by `delta` in the current world, keeping its rotation, and slides along what blocks
// it: along the wall, or along the crease of two walls; HitWall only when the slide is blocked too.
// The result of the first move; false without a current world.
bool moveSmooth(UObject* actor, const Vector& delta);

} // namespace hv
