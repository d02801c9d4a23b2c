#pragma once

#include "geometry/Box.h"
#include "geometry/Poly.h"

#include <vector>

namespace hv {

// The box of every vertex of the polys and the sphere around it (centre the box's middle, radius the
// farthest vertex's distance times 1.001). Without a list or any vertex the box becomes all zero and
// invalid and the sphere is left as it was.
void polysBounds(const std::vector<Poly>* polys, Box& box, Sphere& sphere);

} // namespace hv
