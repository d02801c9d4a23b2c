#pragma once

#include "geometry/BuildContext.h"

namespace hv {

// A fresh build context whose brush poly lookup reads a brush actor's Brush model.
BuildContext levelBuildContext();

} // namespace hv
