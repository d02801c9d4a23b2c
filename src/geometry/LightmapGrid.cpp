#include "geometry/LightmapGrid.h"

#include "geometry/BspRecords.h"
#include "geometry/PolyFlags.h"

#include <cmath>

namespace hv {

namespace {

constexpr float maxSteps = 255.0f; // a grid axis holds at most this many steps, 256 samples

struct AxisGrid {
    int32_t samples = 2;
    float pan = 0.0f;
    float spacing = 0.0f;
};

double texelSize(uint32_t polyFlags) {
    const bool high = (polyFlags & PolyFlags::LightmapSizeHigh) != 0;
    const bool low = (polyFlags & PolyFlags::LightmapSizeLow) != 0;
    if (high)
        return low ? 128.0 : 16.0;
    return low ? 64.0 : 32.0;
}

AxisGrid layoutAxis(float lo, float hi, double texel) {
    const float extent = hi - lo;
    auto steps = [extent](double size) {
        return std::floor(static_cast<float>((static_cast<double>(extent) - 0.25) / size));
    };
    float n = steps(texel);
    // An infinite extent never fits: it stops with the largest grid rather than doubling forever.
    while (n > maxSteps && std::isfinite(n)) {
        texel += texel;
        n = steps(texel);
    }
    AxisGrid grid;
    if (n > maxSteps)
        grid.samples = 256;
    else if (n >= 1.0f)
        grid.samples = static_cast<int32_t>(n) + 1;
    // Otherwise (negative, zero or not a number) the axis keeps its two samples.
    grid.pan = lo - 0.125f;
    grid.spacing = static_cast<float>((static_cast<double>(extent) + 0.25) / (grid.samples - 1));
    return grid;
}

} // namespace

void lightmapGrid(LightMapIndex& record, uint32_t polyFlags, float minU, float minV, float maxU, float maxV) {
    const double texel = texelSize(polyFlags);
    const AxisGrid u = layoutAxis(minU, maxU, texel);
    const AxisGrid v = layoutAxis(minV, maxV, texel);
    record.bitsOffset = 0;
    record.pan = {u.pan, v.pan, 0.0f};
    record.samplesU = u.samples;
    record.samplesV = v.samples;
    record.spacingU = u.spacing;
    record.spacingV = v.spacing;
}

} // namespace hv
