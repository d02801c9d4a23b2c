#pragma once

#include "core/UObject.h"

namespace hv {

// The editable polygons of a brush or a level's BSP model.
class UPolys : public UObject {};

} // namespace hv
