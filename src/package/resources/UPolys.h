#pragma once

#include "core/UObject.h"
#include "geometry/Poly.h"

#include <vector>

namespace hv {

// The editable polygons of a brush or a level's BSP model.
class UPolys : public UObject {
public:
    // Two int32 counts (a negative first one reads as none, the second is ignored), then each poly.
    void serialize(PackageReader& reader, Linker& linker) override;

    std::vector<Poly> polys;
};

} // namespace hv
