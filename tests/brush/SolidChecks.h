#pragma once

#include "geometry/Poly.h"

#include <vector>

namespace hv::test {

// Every directed edge of the polys meets its reverse exactly once: the surface is closed.
bool closed(const std::vector<Poly>& list);

// The enclosed volume by the divergence theorem, in double; positive when the faces wind outward.
double volume(const std::vector<Poly>& list);

} // namespace hv::test
