#pragma once

#include "core/Vector.h"

#include <array>
#include <vector>

namespace hv {

// The planes through an eye and each edge of a window polygon, in edge order, each facing the window's
// centroid: a point seen through a convex window has a + b x + c y + d z >= 0 for every plane
// (a, b, c, d) = (n, −n · eye). An edge in line with the eye gives (0, 0, 0, 0), which keeps every point.
std::vector<std::array<float, 4>> windowSidePlanes(const std::vector<Vector>& window, const Vector& eye);

} // namespace hv
