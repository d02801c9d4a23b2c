#include "brush/SphereBuilder.h"

#include "brush/BuilderGeometry.h"
#include "brush/BuilderRounding.h"
#include "brush/NativeBuilderParams.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hv {

namespace {

constexpr const char* allNonzero = "You must give all numbers, and they all must be nonzero";

bool refuse(std::string* error, const char* text) {
    if (error != nullptr)
        *error = text;
    return false;
}

// Ring j of `bands`: its height t and radius s on the unit sphere, each held as a float. The rings
// are evenly spaced in height, not in angle.
struct Ring {
    float t, s;
};

Ring ringOf(int32_t j, int32_t bands) {
    const float t = static_cast<float>(static_cast<double>(j) * 2 / bands - 1);
    const double td = t;
    return {t, static_cast<float>(std::sqrt(1 - td * td))};
}

Vector pointOf(double radius, Ring ring, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    return {roundBuilderCoordinate(radius * ring.s * c), roundBuilderCoordinate(radius * ring.s * s),
            roundBuilderCoordinate(radius * ring.t)};
}

} // namespace

bool buildSphere(const NativeBuilderRecord& record, UObject* brush, std::string* error) {
    if (record.parameters.empty())
        return refuse(error, allNonzero);
    const double outer = builderParamWhole(record, "OuterRadius");
    const double inner = builderParamWhole(record, "InnerRadius");
    const double slices = builderParamWhole(record, "RadialStripes");
    const int32_t bands = builderParamCount(record, "VerticalStripes");
    const bool hollow = builderParamFlag(record, "IsHollow");
    if (inner == 0 || outer == 0 || slices == 0 || bands == 0)
        return refuse(error, allNonzero);
    if (hollow && inner + 10 >= outer)
        return refuse(error, "The Outer Radius must be more than 10 greater than the Inner Radius");
    if (slices < 3)
        return refuse(error, "You need at least 3 radial stripes");
    if (bands < 2)
        return refuse(error, "You need at least 2 vertical stripes");

    const double step = 6.283185307179586 / slices;
    BuilderGeometry geometry;
    // One band of one slice between angles a0 and a1 on a sphere of `radius`, the pole corner of the
    // end bands left out; `reversed` walks it the other way round for the inner shell.
    auto band = [&](const char* item, double radius, int32_t j, double a0, double a1, bool reversed) {
        const Ring below = ringOf(j - 1, bands), above = ringOf(j, bands);
        const Vector quad[4] = {pointOf(radius, below, a0), pointOf(radius, below, a1), pointOf(radius, above, a1),
                                pointOf(radius, above, a0)};
        std::vector<Vector> corners;
        if (j == 1)
            corners = {quad[0], quad[2], quad[3]};
        else if (j == bands)
            corners = {quad[0], quad[1], quad[2]};
        else
            corners = {quad[0], quad[1], quad[2], quad[3]};
        if (reversed)
            std::reverse(corners.begin(), corners.end());
        geometry.beginPoly(item, static_cast<int32_t>(corners.size()));
        geometry.pending = corners;
    };
    // A counter in double: the slice count is a whole number that may pass the int range.
    double a0 = 0;
    for (double c = 1; c <= slices; ++c) {
        // The last slice closes on angle 0 exactly.
        const double a1 = c < slices ? a0 + step : 0;
        for (int32_t j = 1; j <= bands; ++j) {
            band("OUTSIDE", outer, j, a0, a1, false);
            if (hollow)
                band("INSIDE", inner, j, a0, a1, true);
        }
        a0 += step;
    }
    return geometry.finish(brush, "DOME", false, error);
}

} // namespace hv
