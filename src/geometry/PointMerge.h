#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace hv {

// For every point the lowest earlier index whose point lies closer than 0.25 (squared distance strictly
// below 0.0625), or its own index. Not transitive: a point may map to one that maps further down.
std::vector<int32_t> pointMergeMap(const std::vector<Vector>& points);

} // namespace hv
