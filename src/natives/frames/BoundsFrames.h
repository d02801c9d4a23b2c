#pragma once

#include "core/Vector.h"
#include "geometry/Box.h"
#include "geometry/Coords.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

// The frame steps of the bounds native: the brush scale with its sticky sheer rates, and growing a box by
// the corners of another moved into a frame.
namespace hv {

// Sticky sheer rates, the ladder taken in double and the result stored as a float: flat at 0 for
// |r| ≤ 0.05 and at ±0.5 for 0.55 ≤ |r| ≤ 0.65.
float boundsSheerRate(float rate);

// `f` re-expressed in the sheer frame of `s`, then its axes multiplied component-wise by the factors and
// its origin divided by them.
Coords applyBrushScale(Coords f, const Scale& s);

// Moves the eight corners of the box (`min`, `max`) into `f` and grows `bounds` by them; a box not yet
// valid starts at the first corner. Corner i takes x from the maximum when bit 2 of i is set, y when bit 1
// is, z when bit 0 is.
void accumulateBoxCorners(Box& bounds, const Vector& min, const Vector& max, const Coords& f);

// Grows `bounds` by the point `p` moved into `f`.
void accumulatePoint(Box& bounds, const Vector& p, const Coords& f);

// The two per-frame boxes whose union bounds a mesh at `animFrame` of a sequence of `count` frames from
// `start`: the frame nearest ((animFrame + 1) × count) − 0.5, ties to even, and the one after it, both
// wrapping within the sequence. None when the frame is negative, the sequence empty, the product not finite
// or beyond the int range, or either index outside the `boxCount` boxes: the whole box is used then.
std::optional<std::pair<int32_t, int32_t>> meshFrameBoxes(float animFrame, int32_t start, int32_t count,
                                                          size_t boxCount);

// The collision cylinder at `location` as a box, one unit larger on every side.
Box cylinderBounds(const Vector& location, float radius, float height);

} // namespace hv
