#pragma once

#include "package/resources/RenderDeviceTypes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace hv::test {

// Everything one world-program draw of a flat quad depends on.
struct ShadingInput {
    uint32_t flags = 0;
    std::array<float, 4> tint{1, 1, 1, 1};
    std::array<float, 4> color{1, 1, 1, 1}; // the vertex colour
    std::array<uint8_t, 4> texel{255, 255, 255, 255};
    std::array<uint8_t, 4> lightmap{255, 255, 255, 255};
    std::array<float, 3> fog{0, 0, 0};
    std::vector<DeviceLight> lights;
    std::array<float, 3> eye{0, 0, 0};
    std::array<float, 3> forward{0, 0, 1};
    float detailDistance = 380.0f;
};

// The world programs' fragment maths in double precision, for a point of the quad (normal +z) at world
// (x, y, 0) with 1 by 1 texture and lightmap; no value when the fragment is discarded.
std::optional<std::array<double, 4>> shadeReference(const ShadingInput& input, double x, double y,
                                                    bool alphaTestProgram);

} // namespace hv::test
