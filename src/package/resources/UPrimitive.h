#pragma once

#include "core/UObject.h"
#include "geometry/Box.h"

namespace hv {

class PackageReader;

// The bounding-volume base of models and meshes.
class UPrimitive : public UObject {
public:
    // Box min and max, its valid byte, then the sphere's four floats.
    void serialize(PackageReader& reader, Linker& linker) override;

    Box boundingBox;
    Sphere boundingSphere;
};

} // namespace hv
