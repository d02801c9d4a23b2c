/*
 * Cuts a simple polygon into triangles by ear clipping, and orders loose segments into one chain,
 * both over plain index lists. The triangulation checks the outline first, then brings it to one
 * winding, then cuts corners until three are left, each step relying on the one before. Results
 * are indices into the caller's lists, which stay unchanged.
 */
#pragma once

// The shape triangulation and the segment chaining done the plain way, scan after scan in list order:
// the point of comparison of the shape benchmarks, and checked against brush/ShapeTriangulation.h and
// brush/ShapeSegmentChain.h by tests.

#include "brush/ShapeFile.h"
#include "brush/ShapeTriangulation.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace hv::bench {

namespace plain {

// Twice the signed area of a, b, c: positive when c is left of the line from a to b, with y up.
// For (0,0), (1,0), (0,1) it is 1 · 1 − 0 · 0 = 1.
inline double cross(const ShapePoint& a, const ShapePoint& b, const ShapePoint& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}
inline int sign(double v) {
    return v > shapeEpsilon ? 1 : (v < -shapeEpsilon ? -1 : 0);
}
// Meant for a point already found to be on the line through a and b: there, being in the box means
// being on the segment.
inline bool inBox(const ShapePoint& q, const ShapePoint& a, const ShapePoint& b) {
    return std::min(a.x, b.x) - shapeEpsilon <= q.x && q.x <= std::max(a.x, b.x) + shapeEpsilon &&
           std::min(a.y, b.y) - shapeEpsilon <= q.y && q.y <= std::max(a.y, b.y) + shapeEpsilon;
}

} // namespace plain

inline bool plainTriangulateShape(const std::vector<ShapePoint>& p, std::vector<ShapeTriangle>& triangles,
                                  std::string* error) {
    using namespace plain;
    auto fail = [&](const char* message) {
        if (error != nullptr)
            *error = message;
        return false;
    };
    triangles.clear();
    const size_t n = p.size();
    if (n < 3)
        return fail("A shape needs at least 3 vertices");
    for (size_t i = 0; i < n; ++i) {
        const ShapePoint &a = p[i], &b = p[(i + 1) % n];
        if (std::fabs(a.x - b.x) < shapeEpsilon && std::fabs(a.y - b.y) < shapeEpsilon)
            return fail("Two neighbouring vertices of a shape are at the same place");
        for (size_t k = i + 2; k < n; ++k) {
            // Sides 0 and n − 1 share vertex 0; starting k at i + 2 leaves out the other
            // neighbouring pairs.
            if (i == 0 && k == n - 1)
                continue;
            const ShapePoint &c = p[k], &d = p[(k + 1) % n];
            const int d1 = sign(cross(c, d, a)), d2 = sign(cross(c, d, b));
            const int d3 = sign(cross(a, b, c)), d4 = sign(cross(a, b, d));
            // The first test finds a true crossing. The other four find an end lying on the other
            // side, where a sign is 0 and the product cannot be −1.
            if ((d1 * d2 == -1 && d3 * d4 == -1) || (d1 == 0 && inBox(a, c, d)) || (d2 == 0 && inBox(b, c, d)) ||
                (d3 == 0 && inBox(c, a, b)) || (d4 == 0 && inBox(d, a, b)))
                return fail("The sides of a shape cross each other");
        }
    }
    const double area = shapeSignedArea(p);
    if (std::fabs(area) < shapeEpsilon)
        return fail("A shape has no area");
    std::vector<size_t> l(n);
    std::iota(l.begin(), l.end(), size_t{0});
    // The clipping takes a positive cross as a convex corner, so the list must run the positive
    // way round.
    if (area < 0)
        std::reverse(l.begin(), l.end());
    while (l.size() > 3) {
        const size_t m = l.size();
        bool removed = false;
        // Stops at the first removal, since m and k no longer fit the shortened list; the while
        // loop then scans afresh.
        for (size_t k = 0; k < m && !removed; ++k) {
            const size_t prev = l[(k + m - 1) % m], cur = l[k], next = l[(k + 1) % m];
            const double c = cross(p[prev], p[cur], p[next]);
            // A corner on a straight line covers no area and goes without a triangle, so there can
            // be fewer than n − 2 triangles.
            if (std::fabs(c) < shapeEpsilon) {
                l.erase(l.begin() + static_cast<std::ptrdiff_t>(k));
                removed = true;
            } else if (c > 0) {
                bool ear = true;
                // Points on the triangle's border, within the tolerance, block the ear too.
                for (size_t q : l) {
                    if (q == prev || q == cur || q == next)
                        continue;
                    if (cross(p[prev], p[cur], p[q]) >= -shapeEpsilon && cross(p[cur], p[next], p[q]) >= -shapeEpsilon &&
                        cross(p[next], p[prev], p[q]) >= -shapeEpsilon) {
                        ear = false;
                        break;
                    }
                }
                if (ear) {
                    triangles.push_back({prev, cur, next});
                    l.erase(l.begin() + static_cast<std::ptrdiff_t>(k));
                    removed = true;
                }
            }
        }
        if (!removed)
            return fail("A shape cannot be broken into triangles");
    }
    if (!(std::fabs(cross(p[l[0]], p[l[1]], p[l[2]])) < shapeEpsilon))
        triangles.push_back({l[0], l[1], l[2]});
    return true;
}

// Segment 0, then each time the lowest-numbered free segment starting at the last end.
inline bool plainChainShapeSegments(const std::vector<ShapeSegment>& segments, std::vector<uint32_t>& chain) {
    const size_t n = segments.size();
    // No segments give an empty chain and success.
    chain.assign(n == 0 ? 0 : 1, 0);
    std::vector<bool> taken(n, false);
    if (n > 0)
        taken[0] = true;
    while (chain.size() < n) {
        const ShapePoint& end = segments[chain.back()].end;
        size_t found = n;
        for (size_t k = 0; k < n && found == n; ++k)
            if (!taken[k] && std::fabs(segments[k].start.x - end.x) < 1e-6 &&
                std::fabs(segments[k].start.y - end.y) < 1e-6)
                found = k;
        // On failure the chain keeps the segments joined so far.
        if (found == n)
            return false;
        taken[found] = true;
        chain.push_back(static_cast<uint32_t>(found));
    }
    return true;
}

} // namespace hv::bench
