#pragma once

#include "geometry/BspModel.h"
#include "geometry/Csg.h"
#include "geometry/Poly.h"

#include <cstdint>
#include <random>
#include <vector>

namespace hv::test {

// A poly with these corners, its normal computed, base at the first corner and default texture axes.
Poly polyOf(std::vector<Vector> corners, uint32_t flags = 0);

// A quad spanning [lo, hi] on the two axes other than `axis`, at `at` on `axis`, facing `facing`
// (+1 or −1 along `axis`), its corners counter-clockwise seen from the side it faces.
Poly axisQuad(int axis, float at, float facing, Vector lo, Vector hi, uint32_t flags = 0);

// The six faces of the box [lo, hi], facing out of it, or into it when `inward`.
std::vector<Poly> boxFaces(Vector lo, Vector hi, bool inward = false);

// A brush of these polys in world space: identity frames, no pivot, at the origin.
CsgBrushInput boxBrush(const std::vector<Poly>& faces);

// The area of a planar polygon, in double.
double polygonArea(const std::vector<Vector>& corners);

// The polygon of a node, read through its pool.
std::vector<Vector> nodeCorners(const BspModel& model, const BspNode& node);

// Every node reached from node 0 through front, back and coplanar links, in visit order; a node reached
// twice appears twice.
std::vector<int32_t> reachedNodes(const BspModel& model);

} // namespace hv::test
