#pragma once

#include "brush/ShapeFile.h"

#include <cstdint>
#include <vector>

namespace hv {

// The order in which a shape's segments join: segment 0, then each time the lowest-numbered segment not
// yet taken whose start lies within 1e-6 of the last taken one's end on both axes. False when none does
// before all are taken. The last end is never compared with segment 0's start.
bool chainShapeSegments(const std::vector<ShapeSegment>& segments, std::vector<uint32_t>& chain);

} // namespace hv
