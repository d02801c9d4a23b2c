#pragma once

#include "package/resources/RenderDeviceTypes.h"

#include <cstddef>
#include <vector>

namespace hv {

// The polygon as a triangle fan: (0, k − 1, k) for k = 2 .. n − 1.
inline void appendFan(const std::vector<WorldVertex>& polygon, std::vector<WorldVertex>& out) {
    for (size_t k = 2; k < polygon.size(); ++k) {
        out.push_back(polygon[0]);
        out.push_back(polygon[k - 1]);
        out.push_back(polygon[k]);
    }
}

} // namespace hv
