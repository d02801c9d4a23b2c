#pragma once

#include "package/resources/UPrimitive.h"

namespace hv {

// A vertex-animated mesh.
class UMesh : public UPrimitive {};

// A mesh with level-of-detail data.
class ULodMesh : public UMesh {};

} // namespace hv
