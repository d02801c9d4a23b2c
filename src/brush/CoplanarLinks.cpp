#include "brush/CoplanarLinks.h"

#include "package/resources/ModelPolys.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace hv {

namespace {

constexpr float sameDirection = 0.9999f;
constexpr float planeBand = 0.001f;

// Normals of nearly unit length are sorted into cubes of this edge: two of them that pass the direction
// test differ by less than 0.047 per component, so they lie in the same or in neighbouring cubes. Others
// (zero, non-finite or of another length) are compared with every poly, as a longer normal can pass the
// unnormalised dot test with a shorter one.
constexpr float cellSize = 0.05f;
constexpr float unitBand = 0.001f;
constexpr int32_t cellsPerAxis = 64; // covers −1.6..1.6, more than a normal of unit length reaches

bool joins(const Poly& head, const Poly& other) {
    if (other.texture != head.texture || !(dot(head.normal, other.normal) > sameDirection))
        return false;
    const float distance = dot(other.base - head.base, head.normal);
    return -planeBand < distance && distance < planeBand;
}

bool nearUnit(const Vector& n) {
    const float squared = sizeSquared(n);
    return squared > 1.0f - unitBand && squared < 1.0f + unitBand;
}

int32_t cellOf(float c) {
    return static_cast<int32_t>(std::floor(c / cellSize)) + cellsPerAxis / 2;
}

uint32_t cellKey(int32_t x, int32_t y, int32_t z) {
    return static_cast<uint32_t>((x * cellsPerAxis + y) * cellsPerAxis + z);
}

// Poly indices by the cube of their normal, and the rest.
struct NormalCells {
    std::vector<std::pair<uint32_t, int32_t>> sorted; // (cube, index), ascending
    std::vector<int32_t> irregular;

    explicit NormalCells(const std::vector<Poly>& polys) {
        for (size_t i = 0; i < polys.size(); ++i) {
            const Vector& n = polys[i].normal;
            if (nearUnit(n))
                sorted.emplace_back(cellKey(cellOf(n.x), cellOf(n.y), cellOf(n.z)), static_cast<int32_t>(i));
            else
                irregular.push_back(static_cast<int32_t>(i));
        }
        std::sort(sorted.begin(), sorted.end());
    }

    // Calls `visit` with every poly whose normal may pass the direction test against `n`.
    template <class F> void candidates(const Vector& n, const std::vector<Poly>& polys, F&& visit) const {
        if (!nearUnit(n)) {
            for (size_t j = 0; j < polys.size(); ++j)
                visit(static_cast<int32_t>(j));
            return;
        }
        const int32_t x = cellOf(n.x), y = cellOf(n.y), z = cellOf(n.z);
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dz = -1; dz <= 1; ++dz) {
                    const uint32_t key = cellKey(x + dx, y + dy, z + dz);
                    auto it =
                        std::lower_bound(sorted.begin(), sorted.end(), std::pair<uint32_t, int32_t>{key, -1});
                    for (; it != sorted.end() && it->first == key; ++it)
                        visit(it->second);
                }
        for (const int32_t j : irregular)
            visit(j);
    }
};

} // namespace

void linkCoplanarPolys(UModel& model, bool force) {
    if (model.polys != nullptr && (force || model.linked == 0)) {
        model.linked = 1;
        std::vector<Poly>& polys = model.polys->polys;
        for (size_t i = 0; i < polys.size(); ++i)
            polys[i].link = static_cast<int32_t>(i);
        // Each later poly goes to the first head that takes it, so the order in which one head meets its
        // candidates does not matter.
        const NormalCells cells(polys);
        for (size_t i = 0; i < polys.size(); ++i) {
            const Poly& head = polys[i];
            if (head.link != static_cast<int32_t>(i))
                continue;
            cells.candidates(head.normal, polys, [&](int32_t j) {
                Poly& other = polys[static_cast<size_t>(j)];
                if (static_cast<size_t>(j) > i && other.link == j && joins(head, other))
                    other.link = static_cast<int32_t>(i);
            });
        }
    }
    updateBounds(model);
}

} // namespace hv
