#pragma once

#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;

// Empties the tree, the leaves, lights and lightmaps and the vertex pools, restarting shared sides at 4;
// with `all` also the vectors, points and surfaces; with `polys` given also that Polys list. The zone
// table, rootOutside, linked and revision stay.
void emptyModel(BspModel& model, bool all, std::vector<Poly>* polys = nullptr);

// After a CSG step: clears the node flags above 0x1F from `node` down and unlinks nodes left without a
// polygon, a coplanar node taking the place of its chain's head. `parent` is −1 at the root.
void cleanupNodes(BspModel& model, int32_t node, int32_t parent);
// cleanupNodes from the root, when the model has nodes.
void cleanupTree(BspModel& model);

// Sets the zone mask of `node` and everything below it to the zones of the node and its descendants,
// and returns the node's mask.
uint64_t buildZoneMasks(BspModel& model, int32_t node);

} // namespace hv
