#pragma once

#include "brush/NativeBuilderRecord.h"

#include <string>

namespace hv {

// A sphere of OuterRadius around the origin (group "DOME") in RadialStripes meridian slices and
// VerticalStripes bands of equal height, the pole bands triangles; with IsHollow an "INSIDE" shell
// of InnerRadius follows each "OUTSIDE" poly, facing the centre. Refuses a zero radius or stripe
// count, a hollow wall of 10 or less, fewer than 3 radial and fewer than 2 vertical stripes.
bool buildSphere(const NativeBuilderRecord& record, UObject* brush, std::string* error);

} // namespace hv
