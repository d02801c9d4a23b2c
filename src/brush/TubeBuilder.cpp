/*
 * Builds a solid or hollow prism around the Z axis, centred on height 0, and gives it to the brush
 * through one BuilderGeometry. The parameters are checked first, then a table of corner angles is
 * laid out that walls, ends and rings all read. The outer walls are common to both kinds; a solid
 * tube adds closed ends, a hollow one inner walls and two rings.
 */
#include "brush/TubeBuilder.h"

#include "brush/BuilderGeometry.h"
#include "brush/BuilderRounding.h"
#include "brush/NativeBuilderParams.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace hv {

namespace {

// Solid ends of more sides than this are cut into fan sectors.
constexpr int32_t largestSingleCap = 12;
constexpr int32_t sectorSides = 5;

bool refuse(std::string* error, const char* text) {
    if (error != nullptr)
        *error = text;
    return false;
}

} // namespace

bool buildTube(const NativeBuilderRecord& record, UObject* brush, std::string* error) {
    double outer = builderParamWhole(record, "OuterRadius");
    double inner = builderParamWhole(record, "InnerRadius");
    const double height = builderParamWhole(record, "Height");
    const int32_t sides = builderParamCount(record, "Sides");
    const bool hollow = builderParamFlag(record, "Hollow");
    // Solid tubes take 3 to 100 sides, hollow ones 3 to 45.
    if (sides > 100 && !hollow)
        return refuse(error, "You must have less than 100 Sides for Solid Tube");
    if (sides > 45 && hollow)
        return refuse(error, "You must have less than 45 Sides for Hollow Tube");
    // A solid tube never uses the inner radius, so it is compared only for hollow ones.
    if (hollow && inner >= outer)
        return refuse(error, "The Inner Radius must be smaller than the Outer Radius");
    // Rules out zero and negative counts before sides becomes a divisor and the size of the angle
    // table.
    if (sides <= 2)
        return refuse(error, "You must have at least 3 Sides");

    const double step = 6.283185307179586 / sides;
    const double half = step / 2;
    // Puts the middle of each side, not the corners, at the given radius: 8 sides and a radius of
    // 100 give 100 / 0.924 = 108.2.
    if (builderParamFlag(record, "AlignSide")) {
        const double c = std::cos(half);
        if (inner != 0)
            inner = 1 / (c / inner);
        outer = 1 / (c / outer);
    }
    // Corner k lies at angles[k], accumulated by repeated addition; angles[sides] is one full turn past
    // angles[0] and is used only by the last end sector.
    std::vector<double> angles(static_cast<size_t>(sides) + 1);
    // Half a step in, so that a side is centred on angle 0.
    angles[0] = half;
    for (size_t k = 1; k < angles.size(); ++k)
        angles[k] = angles[k - 1] + step;
    const double bottom = -height / 2;
    const double top = height / 2;

    BuilderGeometry geometry;
    // Walls, small ends and rings close on corner 0 itself.
    auto closing = [&](int32_t k) { return angles[static_cast<size_t>(k % sides)]; };
    // Takes corner numbers instead of angles, so callers can pass i + 1 without wrapping it
    // themselves.
    auto quad = [&](const char* item, double r1, int32_t k1, double z1, double r2, int32_t k2, double z2,
                    double r3, int32_t k3, double z3, double r4, int32_t k4, double z4) {
        geometry.beginPoly(item, 4);
        geometry.setPolarVertex(1, r1, closing(k1), z1);
        geometry.setPolarVertex(2, r2, closing(k2), z2);
        geometry.setPolarVertex(3, r3, closing(k3), z3);
        geometry.setPolarVertex(4, r4, closing(k4), z4);
    };
    // Runs from corner i + 1 back to i; the inner walls run from i to i + 1 and so face the other
    // way.
    for (int32_t i = 0; i < sides; ++i)
        quad("Outer", outer, i + 1, bottom, outer, i + 1, top, outer, i, top, outer, i, bottom);

    if (!hollow && sides <= largestSingleCap) {
        geometry.beginPoly("Base", sides);
        // Goes down from corner sides − 1 to 0, against the ascending walk of the top, so the two
        // ends face opposite ways.
        for (int32_t slot = 1; slot <= sides; ++slot)
            geometry.setPolarVertex(slot, outer, closing(sides - slot), bottom);
        geometry.beginPoly("Top", sides);
        for (int32_t slot = 1; slot <= sides; ++slot)
            geometry.setPolarVertex(slot, outer, closing(slot - 1), top);
    } else if (!hollow) {
        // The centres are stored directly in pending and not through setPolarVertex, so their
        // height is rounded here.
        const Vector bottomCentre{0, 0, roundBuilderCoordinate(bottom)};
        const Vector topCentre{0, 0, roundBuilderCoordinate(top)};
        for (int32_t s = 0; s < sides;) {
            // Sixteen sides split into 5, 5, 5 and 1, giving polys of 7, 7, 7 and 3 corners.
            const int32_t m = std::min(sides - s, sectorSides);
            geometry.beginPoly("Base", m + 2);
            geometry.pending[0] = bottomCentre;
            // The centre holds slot 1, and the rim fills slots 2 to m + 2 from corner s + m back
            // to s. In the last sector s + m equals sides, which is why the table has one extra
            // entry.
            for (int32_t j = 0; j <= m; ++j)
                geometry.setPolarVertex(j + 2, outer, angles[static_cast<size_t>(s + m - j)], bottom);
            s += m;
        }
        for (int32_t s = 0; s < sides;) {
            const int32_t m = std::min(sides - s, sectorSides);
            geometry.beginPoly("Base", m + 2);
            for (int32_t j = 0; j <= m; ++j)
                geometry.setPolarVertex(j + 1, outer, angles[static_cast<size_t>(s + j)], top);
            // Here the rim ascends and the centre comes last, in slot m + 2.
            geometry.pending[static_cast<size_t>(m) + 1] = topCentre;
            s += m;
        }
    } else {
        for (int32_t i = 0; i < sides; ++i)
            quad("Inner", inner, i, bottom, inner, i, top, inner, i + 1, top, inner, i + 1, bottom);
        // This ring and the top one list their corners in opposite orders, as the solid ends do.
        for (int32_t i = 0; i < sides; ++i)
            quad("Bottom", outer, i, bottom, inner, i, bottom, inner, i + 1, bottom, outer, i + 1, bottom);
        for (int32_t i = 0; i < sides; ++i)
            quad("Top", outer, i + 1, top, inner, i + 1, top, inner, i, top, outer, i, top);
    }
    return geometry.finish(brush, "TUBE", false, error);
}

} // namespace hv
