#pragma once

#include "render/surfaces/LevelGeometry.h"

namespace hv {

// The order the surface pass sorts a batch's visible ranges in: first vertex, then count, then node.
bool rangeBefore(const PolygonRange& a, const PolygonRange& b);

} // namespace hv
