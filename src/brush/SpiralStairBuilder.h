#pragma once

#include "brush/NativeBuilderRecord.h"

#include <string>

namespace hv {

// NumSteps annulus-sector slabs winding about the Z axis, CycleNum to a turn (group "SPIRAL"): free
// slabs, slabs on a helical ceiling (CeilingSloped) or a helical ramp (SurfaceSloped as well), with
// an optional centre post (IntFill) and outer wall (ExtFill) that the steps touch merge with.
bool buildSpiralStair(const NativeBuilderRecord& record, UObject* brush, std::string* error);

} // namespace hv
