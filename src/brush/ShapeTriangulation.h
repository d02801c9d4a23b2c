#pragma once

#include "brush/ShapeDocument.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hv {

// One triangle as indices into the point list that was triangulated.
struct ShapeTriangle {
    uint64_t i0 = 0;
    uint64_t i1 = 0;
    uint64_t i2 = 0;
};

// A shape ready for lofting: relative to the origin, y up, counter-clockwise, and its triangles.
struct LoftShape {
    std::vector<ShapePoint> points;
    std::vector<ShapeTriangle> triangles;
};

// The tolerance of the shape checks, for coordinates and cross products alike.
inline constexpr double shapeEpsilon = 1e-6;

// 0.5 · Σ (x_i·y_{i+1} − x_{i+1}·y_i): positive for a counter-clockwise outline.
double shapeSignedArea(const std::vector<ShapePoint>& points);

// Checks one closed outline (at least 3 points, no doubled neighbours, no sides crossing or touching,
// an area) and cuts it into counter-clockwise triangles by ear clipping, always taking the first ear or
// straight-line point in list order. On failure returns false with the message in `error` (when given);
// the triangles found so far stay in the list.
bool triangulateShape(const std::vector<ShapePoint>& points, std::vector<ShapeTriangle>& triangles,
                      std::string* error = nullptr);

} // namespace hv
