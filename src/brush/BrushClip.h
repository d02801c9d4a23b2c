#pragma once

#include "core/Vector.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
class UModel;
class UObject;

// The clip tool's geometry: a plane in a brush's own space from world-space markers, and the cut that
// keeps the part of a brush behind that plane, closed by a cap over its cross-section.

// The plane through markers 0, 1 and 2 (with two markers the third is marker 0 moved 64 units down the
// view axis: 0 X, 1 Y, anything else Z), in the brush's space, its normal turned by the frame's orientation
// so that a mirrored brush loses the same world side. False, with nothing written, for fewer than two
// markers, a frame without an inverse, or markers that span no plane.
bool clipPlaneFromMarkers(const UObject& brush, const std::vector<Vector>& markers, int32_t axis,
                          Vector& point, Vector& normal);

// Appends to `out` the pieces of `poly` that the tree below `node` keeps: a piece is dropped in front of
// the last solid node on its path and kept behind it; `outside` decides for a path without one.
void clipPolyToSolid(const BspModel& model, int32_t node, const Poly& poly, bool outside,
                     std::vector<Poly>& out);

// The polys behind the plane (split ones cut, each its own link group), then the cap: the cross-section of
// the solid polys with the plane, one link group. The input is left as it is.
std::vector<Poly> clipPolysByPlane(const std::vector<Poly>& polys, const Vector& point, const Vector& normal);

// Replaces the model's polys with the part behind the plane, coplanar cap pieces merged and the polys
// rebuilt. False, with the polys as they were, when the model has no poly list or the cut leaves 3 polys
// or fewer.
bool clipBrush(UModel& model, const Vector& point, const Vector& normal);

} // namespace hv
