#pragma once

#include "package/resources/UPrimitive.h"

namespace hv {

// A BSP model: a level's geometry or a brush's.
class UModel : public UPrimitive {};

} // namespace hv
