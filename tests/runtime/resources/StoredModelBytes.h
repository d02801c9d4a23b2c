#pragma once

#include "geometry/Box.h"
#include "geometry/BspRecords.h"

#include <array>
#include <cstdint>
#include <vector>

namespace hv::test {

// A model's records as a test writes them into the model's stored form. References (surface textures
// and actors, zone actors) are written as none; lights and Polys as the references given.
struct ModelRecords {
    std::vector<Vector> vectors;
    std::vector<Vector> points;
    std::vector<BspNode> nodes;
    // When not empty: the stored zone compacts of each node, in place of BspNode::zone.
    std::vector<std::array<int32_t, 2>> nodeZones;
    std::vector<BspSurf> surfs;
    std::vector<Vert> verts;
    int32_t sharedSideCount = 0;
    // Stored entry i has connectivity i + 1 and visibility (i + 1) << 32.
    int32_t zoneCount = 0;
    int32_t polysReference = 0;
    std::vector<LightMapIndex> lightMaps;
    std::vector<uint8_t> lightBits;
    std::vector<Box> bounds;
    std::vector<int32_t> leafHulls;
    std::vector<Leaf> leaves;
    std::vector<int32_t> lightReferences;
    int32_t rootOutside = 0;
    int32_t linked = 0;
};

std::vector<uint8_t> storedModel(const ModelRecords& records);

} // namespace hv::test
