#pragma once

#include "core/Vector.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
struct BuildContext;

// Appends the polygon of every node of the subtree of `node` that has more than two vertices, each node
// before its front subtree, its back subtree and its coplanar successors. A polygon's link is its node's
// surface.
void collectNodePolys(const BuildContext& build, const BspModel& model, int32_t node,
                      std::vector<Poly>& polys);

// Replaces `polys` (nothing without a list) with the polygons of the subtree of `node`; unless `keepLinks`,
// every poly's link becomes its own index.
void polysFromBsp(const BuildContext& build, const BspModel& model, std::vector<Poly>* polys, bool keepLinks,
                  int32_t node);

// True when p lies in solid space: with no nodes, when rootOutside is clear; otherwise by the walk from
// node 0 where a point on a plane counts as in front, the front of a solid node being empty and its back
// solid. Coplanar chains are not consulted.
bool pointInSolid(const BspModel& model, const Vector& p);

// The zone of the leaf holding p (pointRegion without the leaf); 0 for an empty tree.
uint8_t zoneAtPoint(const BspModel& model, const Vector& p);

} // namespace hv
