#pragma once

// A floor brush's polys over gentle hills, two triangles per cell of 16 units with their normals: the
// kind of brush the floor lofter builds, for the component tools' benchmarks and the test that checks the
// occlusion tree against the scan.

#include "geometry/Poly.h"

#include <cmath>
#include <vector>

namespace hv::bench {

inline std::vector<Poly> hillFloorPolys(int cells) {
    const auto at = [](int i, int j) {
        return Vector{16.0f * static_cast<float>(i), 16.0f * static_cast<float>(j),
                      40.0f * std::sin(0.2f * static_cast<float>(i)) *
                          std::cos(0.26f * static_cast<float>(j))};
    };
    std::vector<Poly> polys;
    polys.reserve(static_cast<size_t>(2 * cells * cells));
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            Poly a;
            Poly b;
            a.vertices = {at(i, j), at(i + 1, j), at(i + 1, j + 1)};
            b.vertices = {at(i, j), at(i + 1, j + 1), at(i, j + 1)};
            a.calcNormal();
            b.calcNormal();
            polys.push_back(a);
            polys.push_back(b);
        }
    return polys;
}

} // namespace hv::bench
