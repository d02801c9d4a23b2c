#pragma once

#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

struct BspModel;
struct BspNode;
struct BuildContext;

// Resets `poly` to the polygon of `node` (surface fields, flags without the transient and unstored bits,
// the item name of the brush poly it came from, found through the build's brush poly lookup) with
// collinear vertices removed; returns its vertex count.
int32_t nodePolygon(const BuildContext& build, const BspModel& model, int32_t node, Poly& poly);

// The plane of a node as its surface gives it (base point and unit normal), falling back on the node's
// own plane when the surface's indices are out of range.
void nodeSurfacePlane(const BspModel& model, const BspNode& node, Vector& base, Vector& normal);

// A square of half-size 65536 in the plane of the node's surface, clockwise seen from the front.
Poly nodePlaneQuad(const BspModel& model, int32_t node);

// Records the leaf hull of `node` from a cell: its distinct plane indices, −1, then the bit patterns of
// the cell's box (min.x, min.y, min.z, max.x, max.y, max.z; all 0 without vertices).
void addLeafHull(BspModel& model, int32_t node, const std::vector<const Poly*>& cell);

} // namespace hv
