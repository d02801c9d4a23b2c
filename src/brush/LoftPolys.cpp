/*
 * Writes the caps and side walls that several lofts share into a BuilderGeometry. Both functions
 * must get the same z1, scale and z2 for one solid, because the walls meet the caps only if their
 * corners come out equal.
 */
#include "brush/LoftPolys.h"

namespace hv {

namespace {

// (s·q, z) as a vertex: worked in double, stored in float.
Vector at(const ShapePoint& q, double z, double s = 1) {
    return {static_cast<float>(q.x * s), static_cast<float>(q.y * s), static_cast<float>(z)};
}

} // namespace

std::string loftName(const char* suffix) {
    return std::string("2DLoft") + suffix;
}

void loftCapPolys(BuilderGeometry& geometry, const LoftShape& shape, double z1, double scale, double z2) {
    const std::string top = loftName("TOP"), end = loftName("END");
    const std::vector<ShapePoint>& p = shape.points;
    for (const ShapeTriangle& t : shape.triangles) {
        geometry.addPoly(top.c_str(), {at(p[t.i0], z1, scale), at(p[t.i1], z1, scale), at(p[t.i2], z1, scale)});
        // The reversed order turns this cap to face away from the top one.
        geometry.addPoly(end.c_str(), {at(p[t.i2], z2), at(p[t.i1], z2), at(p[t.i0], z2)});
    }
}

void loftSidePolys(BuilderGeometry& geometry, const LoftShape& shape, double z1, double scale, double z2) {
    const std::string side = loftName("SIDE");
    const std::vector<ShapePoint>& p = shape.points;
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        // Wraps at the end, so of 4 points the last wall runs from 3 to 0.
        const size_t j = (i + 1) % n;
        geometry.addPoly(side.c_str(), {at(p[i], z2), at(p[j], z2), at(p[j], z1, scale), at(p[i], z1, scale)});
    }
}

} // namespace hv
