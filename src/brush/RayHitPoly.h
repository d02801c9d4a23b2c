#pragma once

#include "core/Vector.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

// The nearest poly the ray origin + s·direction (s > 0) passes through, by index; −1 when none is hit. `t`
// receives the hit's s (the distance for a unit direction), or 1e9 without a hit. Polys with fewer than 3
// vertices and those parallel to the ray are skipped; either winding counts as inside, with a tolerance of
// 0.01 on the unnormalised edge products; of two hits at the same s the first poly wins.
int32_t rayHitPoly(const std::vector<Poly>& polys, const Vector& origin, const Vector& direction, float& t);

// Whether a poly lies between the eye and the point: a hit more than 1 unit short of it, so the faces that
// hold the point do not hide it. A point within 1 unit of the eye is never hidden.
bool pointOccluded(const std::vector<Poly>& polys, const Vector& eye, const Vector& point);

} // namespace hv
