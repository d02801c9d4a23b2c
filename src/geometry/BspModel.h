#pragma once

#include "geometry/Box.h"
#include "geometry/BspRecords.h"

#include <cstdint>
#include <vector>

namespace hv {

class UObject;

// The arrays of a BSP model, a level's geometry or a brush's: what the geometry build reads and writes.
// The model object of the package layer holds them beside its bounding volume and its Polys object.
struct BspModel {
    std::vector<Vector> vectors; // direction pool: normals and texture axes
    std::vector<Vector> points;  // position pool: base points and node polygon vertices
    std::vector<BspNode> nodes;  // node 0 is the root
    std::vector<BspSurf> surfs;
    std::vector<Vert> verts;           // node vertex pools, each a contiguous run
    int32_t sharedSideCount = 0;       // shared-side identifiers handed out so far
    std::vector<ZoneProperties> zones; // empty in a new model, 64 entries once loaded or zoned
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
