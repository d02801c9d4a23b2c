#pragma once

#include "core/Vector.h"

namespace hv {

// x on a grid of g: g·floor((x + g/2) / g), so halves go upward (−8 on 16 gives 0, 8 gives 16). A grid of
// 0, or one that is not a finite number, leaves x alone.
float snapCoordinate(float x, float g);

// v snapped per axis to the editor grid's sizes when its snapping is on; v unchanged when it is off.
Vector snapToGrid(const Vector& v);

} // namespace hv
