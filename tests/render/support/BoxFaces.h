#pragma once

#include "core/Vector.h"
#include "geometry/Poly.h"

#include <vector>

namespace hv::test {

// The six outward faces of the box [0, size], in the order bottom, top, y = 0, y = size, x = size, x = 0.
std::vector<Poly> boxFaces(Vector size);

} // namespace hv::test
