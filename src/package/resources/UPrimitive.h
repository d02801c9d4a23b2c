#pragma once

#include "core/UObject.h"
#include "geometry/Box.h"

#include <array>

namespace hv {

// The bounding-volume base of models and meshes.
class UPrimitive : public UObject {
public:
    Box boundingBox;
    std::array<float, 4> boundingSphere{}; // centre x, y, z, radius
};

} // namespace hv
