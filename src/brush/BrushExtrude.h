#pragma once

#include "core/Vector.h"

#include <cstdint>

namespace hv {

class UModel;

// Pushes poly `face` of the brush model by `offset` (brush space). Outwards, side quads join the moved
// face to its old edges and merge into coplanar neighbours of the same texture; inwards or sideways only
// the face's corners move, in every poly that shares them. The polys are rebuilt either way. False, with
// nothing changed, without a Polys list, for an index past the polys, or for an offset shorter than 0.01
// or not finite.
bool extrudeBrushFaces(UModel& model, uint64_t face, const Vector& offset);

} // namespace hv
