#pragma once

// The unique corners and edges of a brush found through a spatial hash instead of the linear scans of
// brush/BrushQueries.h, with the same first-seen output: the benchmark's point of comparison, checked
// against the scans by a test.

#include "brush/BrushQueries.h"
#include "geometry/Poly.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace hv::bench {

// Cells of 1/8 unit: two positions closer than 0.1 lie in the same or a neighbouring cell, and x·8 is
// exact in float, so no rounding can push a near pair two cells apart.
class BrushPointHash {
public:
    // The indices registered in the 27 cells around p.
    template <class Visit> bool anyNear(const Vector& p, Visit visit) const {
        const Cell c = cellOf(p);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto it = cells_.find(key({c.x + dx, c.y + dy, c.z + dz}));
                    if (it == cells_.end())
                        continue;
                    for (const size_t index : it->second)
                        if (visit(index))
                            return true;
                }
        return false;
    }
    void insert(const Vector& p, size_t index) { cells_[key(cellOf(p))].push_back(index); }

private:
    struct Cell {
        int64_t x, y, z;
    };
    static Cell cellOf(const Vector& p) {
        return {static_cast<int64_t>(std::floor(p.x * 8.0f)), static_cast<int64_t>(std::floor(p.y * 8.0f)),
                static_cast<int64_t>(std::floor(p.z * 8.0f))};
    }
    static uint64_t key(const Cell& c) {
        return static_cast<uint64_t>(c.x) * 0x9E3779B97F4A7C15ull ^
               static_cast<uint64_t>(c.y) * 0xC2B2AE3D27D4EB4Full ^
               static_cast<uint64_t>(c.z) * 0x165667B19E3779F9ull;
    }
    // Cells whose keys collide share a list; the distance test sorts them out.
    std::unordered_map<uint64_t, std::vector<size_t>> cells_;
};

inline std::vector<Vector> hashedUniqueVertices(const std::vector<Poly>& polys) {
    std::vector<Vector> result;
    BrushPointHash hash;
    for (const Poly& poly : polys)
        for (const Vector& v : poly.vertices) {
            // The first match in result order is not needed: any match means the corner is known.
            if (hash.anyNear(v, [&](size_t i) { return sameBrushPoint(result[i], v); }))
                continue;
            hash.insert(v, result.size());
            result.push_back(v);
        }
    return result;
}

inline std::vector<BrushEdge> hashedUniqueEdges(const std::vector<Poly>& polys) {
    std::vector<BrushEdge> result;
    BrushPointHash hash; // each edge under both of its ends
    for (const Poly& poly : polys) {
        const size_t n = poly.vertices.size();
        for (size_t i = 0; i < n; ++i) {
            const Vector& a = poly.vertices[i];
            const Vector& b = poly.vertices[(i + 1) % n];
            const bool known = hash.anyNear(a, [&](size_t e) {
                const BrushEdge& edge = result[e];
                return (sameBrushPoint(edge.first, a) && sameBrushPoint(edge.second, b)) ||
                       (sameBrushPoint(edge.first, b) && sameBrushPoint(edge.second, a));
            });
            if (known)
                continue;
            hash.insert(a, result.size());
            hash.insert(b, result.size());
            result.emplace_back(a, b);
        }
    }
    return result;
}

} // namespace hv::bench
