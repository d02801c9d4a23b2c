#pragma once

#include "geometry/BspRecords.h"
#include "package/resources/UPrimitive.h"

#include <cstdint>
#include <vector>

namespace hv {

class UPolys;

// A BSP model: a level's geometry or a brush's. The records it points to (textures, actors, zone actors,
// lights, the Polys object) are owned by the object system. Reading repairs what breaks the model's
// invariants (ModelRepair.h), so everything that uses a loaded model may rely on them.
class UModel : public UPrimitive {
public:
    // The stored arrays in declaration order (revision is not stored), then the repair.
    void serialize(PackageReader& reader, Linker& linker) override;

    std::vector<Vector> vectors; // direction pool: normals and texture axes
    std::vector<Vector> points;  // position pool: base points and node polygon vertices
    std::vector<BspNode> nodes;  // node 0 is the root
    std::vector<BspSurf> surfs;
    std::vector<Vert> verts;           // node vertex pools, each a contiguous run
    int32_t sharedSideCount = 0;       // shared-side identifiers handed out so far
    std::vector<ZoneProperties> zones; // empty in a new model, 64 entries once loaded or zoned
    UPolys* polys = nullptr;
    std::vector<LightMapIndex> lightMaps;
    std::vector<uint8_t> lightBits;
    std::vector<Box> bounds;        // render bounds, by BspNode::renderBound
    std::vector<int32_t> leafHulls; // leaf hull records, by BspNode::collisionBound
    std::vector<Leaf> leaves;
    std::vector<UObject*> lights; // null-terminated runs of light actors
    int32_t rootOutside = 0;      // nonzero: space reached without crossing a solid polygon is empty
    int32_t linked = 0;           // the brush's poly links were renumbered by intersect or deintersect
    uint32_t revision = 1;        // change counter; only grows
};

} // namespace hv
