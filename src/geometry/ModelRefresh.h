#pragma once

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;

// Marks (sets to 0) in the remaps every node of the subtree of `node`, coplanar chains included, and the
// surface of each.
void markReferenced(const BspModel& model, std::vector<int32_t>& nodeRemap, std::vector<int32_t>& surfRemap,
                    int32_t node);

// Drops the nodes the tree does not reach, the surfaces no node uses (all kept with `keepAllSurfaces`)
// and the points and vectors nothing uses, renumbering every index to them. The vertex pools themselves,
// leaves, bounds, leaf hulls, zones and lightmaps are left as they are.
void refresh(BspModel& model, bool keepAllSurfaces);

} // namespace hv
