#pragma once

#include "geometry/BspModel.h"
#include "package/resources/UPrimitive.h"

namespace hv {

class UPolys;

// A BSP model: a level's geometry or a brush's. The records it points to (textures, actors, zone actors,
// lights, the Polys object) are owned by the object system. Reading repairs what breaks the model's
// invariants (ModelRepair.h), so everything that uses a loaded model may rely on them.
class UModel : public UPrimitive, public BspModel {
public:
    // The stored arrays in declaration order (revision is not stored), then the repair.
    void serialize(PackageReader& reader, Linker& linker) override;

    UPolys* polys = nullptr;
};

} // namespace hv
