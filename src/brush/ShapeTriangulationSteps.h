#pragma once

// The two expensive steps of triangulateShape. Each answers exactly what the plain scans in list order
// would, through a grid (the sides) or a tree of boxes (the corners) over the outline, so that large
// outlines cost about n log n rather than n² or n³.

#include "brush/ShapeTriangulation.h"

#include <cstdint>
#include <vector>

namespace hv::shapetri {

// The lowest side index that fails the side checks, and how; n when every side passes. Sides are
// checked in increasing order, each first against its own length, then against every later side that
// is not its neighbour.
struct SideFault {
    uint64_t side = 0;
    bool doubled = false; // true: the side is shorter than the tolerance on both axes; false: it meets another
};
SideFault firstSideFault(const std::vector<ShapePoint>& p);

// Ear clipping over the index list `order` (counter-clockwise). False when a pass finds neither an ear
// nor a straight-line point; the triangles found so far are appended either way.
bool clipEars(const std::vector<ShapePoint>& p, std::vector<uint64_t> order, std::vector<ShapeTriangle>& triangles);

// cross(b − a, c − a), as every test of the triangulation computes it.
inline double cross3(const ShapePoint& a, const ShapePoint& b, const ShapePoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

} // namespace hv::shapetri
