#pragma once

#include "core/Vector.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;

// Clips the convex polygon in `points`, in place, by the edge planes of the node's polygon: an edge from
// p(i-1) to p(i) keeps the side where sign × ((p(i) − p(i-1)) × N) · q ≥ that value at p(i), N the
// normal of the node's surface. Fewer than three points remain when nothing is left. An index outside
// the node table, or a surface or pool entry out of range, leaves the polygon as it is.
void clipPolygonToNodeEdges(const BspModel& model, int32_t node, std::vector<Vector>& points, float sign);

// Clips a decal's polygon to the node's polygon whatever the node's winding: the sign is chosen so that
// the centre of the node's polygon lies inside its closing edge. A node without vertices leaves the
// polygon unchanged.
void clipDecalToNode(const BspModel& model, int32_t node, std::vector<Vector>& points);

// The surface of the first node with a polygon, along the coplanar chain from `node`, whose polygon holds
// `point`: no edge plane puts it on the other side from the edge before. -1 when the chain ends, leaves the
// node table or comes back on itself. A node whose indices leave their arrays counts as one without a
// polygon.
int32_t findSurfaceAtPoint(const BspModel& model, int32_t node, const Vector& point);

} // namespace hv
