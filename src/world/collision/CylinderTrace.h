#pragma once

#include "core/Vector.h"

namespace hv {

// Where the segment start → end first meets the upright cylinder about `centre` of `radius` and half
// height `halfHeight`. On a hit, `fraction` is the entry fraction less 0.001, held to 0..1, and `normal`
// the face met (the side's outward horizontal normal, or straight up or down for a cap). A start inside
// the cylinder hits at 0 only when it moves toward the axis. False on a miss.
bool cylinderTrace(const Vector& start, const Vector& end, const Vector& centre, float radius, float halfHeight,
                   float& fraction, Vector& normal);

} // namespace hv
