#pragma once

#include "core/UObject.h"

namespace hv {

// The bounding-volume base of models and meshes.
class UPrimitive : public UObject {};

} // namespace hv
