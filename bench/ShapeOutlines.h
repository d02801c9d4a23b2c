#pragma once

// Large outlines for the shape benchmarks: a star and a comb of about n points.

#include "brush/ShapeDocument.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace hv::bench {

// n points about a circle of radius 1000, every other one pulled in by the spacing of the points: a
// star of n/2 short spikes.
inline std::vector<ShapePoint> starOutline(size_t n) {
    const double radius = 1000, spacing = 2 * std::numbers::pi * radius / static_cast<double>(n);
    std::vector<ShapePoint> points;
    points.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double r = i % 2 == 0 ? radius : radius - spacing;
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return points;
}

// A bar of (n − 2)/4 teeth, each 1 wide and 100 long, a gap of 1 between them, wound clockwise.
inline std::vector<ShapePoint> combOutline(size_t n) {
    const size_t teeth = (n - 2) / 4;
    std::vector<ShapePoint> points{{0, -10}};
    points.reserve(4 * teeth + 2);
    for (size_t t = 0; t < teeth; ++t) {
        const double x = 2.0 * static_cast<double>(t);
        points.insert(points.end(), {{x, 0}, {x, 100}, {x + 1, 100}, {x + 1, 0}});
    }
    points.push_back({2.0 * static_cast<double>(teeth) - 1, -10});
    return points;
}

} // namespace hv::bench
