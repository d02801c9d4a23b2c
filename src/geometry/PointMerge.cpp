#include "geometry/PointMerge.h"

#include "geometry/Tolerances.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace hv {

namespace {

// Points are bucketed in cubes of the merge distance, so a partner lies in one of the 27 cubes around a
// point's own; that keeps the pass near linear instead of comparing every pair.
constexpr double cellSize = 0.25;

int64_t cellOf(float coordinate) {
    const double c = std::floor(static_cast<double>(coordinate) / cellSize);
    constexpr double limit = static_cast<double>(int64_t{1} << 40);
    return static_cast<int64_t>(std::clamp(c, -limit, limit));
}

struct CellKey {
    int64_t x, y, z;
    bool operator==(const CellKey&) const = default;
};

struct CellHash {
    size_t operator()(const CellKey& k) const {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
        h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

bool isFinite(const Vector& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

std::vector<int32_t> pointMergeMap(const std::vector<Vector>& points) {
    std::vector<int32_t> map(points.size());
    std::unordered_map<CellKey, std::vector<int32_t>, CellHash> cells;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector& p = points[i];
        map[i] = static_cast<int32_t>(i);
        // A point with an infinite or NaN coordinate is never closer than 0.25 to anything.
        if (!isFinite(p))
            continue;
        const CellKey own{cellOf(p.x), cellOf(p.y), cellOf(p.z)};
        int32_t lowest = std::numeric_limits<int32_t>::max();
        for (int64_t dx = -1; dx <= 1; ++dx) {
            for (int64_t dy = -1; dy <= 1; ++dy) {
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    const auto found = cells.find({own.x + dx, own.y + dy, own.z + dz});
                    if (found == cells.end())
                        continue;
                    // Each cell lists its points in index order, so the first match is its lowest.
                    for (const int32_t j : found->second) {
                        if (j >= lowest)
                            break;
                        if (sizeSquared(p - points[static_cast<size_t>(j)]) < tolerance::mergePointSquared) {
                            lowest = j;
                            break;
                        }
                    }
                }
            }
        }
        if (lowest != std::numeric_limits<int32_t>::max())
            map[i] = lowest;
        cells[own].push_back(static_cast<int32_t>(i));
    }
    return map;
}

} // namespace hv
