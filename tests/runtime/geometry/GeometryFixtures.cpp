/*
 * Builds polygons, boxes and brushes as input for geometry tests, and measures the models that
 * come out. Each polygon made here passes through polyOf, which computes its normal from the
 * finished corner list, so axisQuad sets the facing by ordering corners and boxFaces by the sign
 * it passes down. The remaining helpers only read: they compute an area or follow a built model's
 * nodes and links.
 */
#include "GeometryFixtures.h"

#include "geometry/SurfaceNodes.h"

#include <array>
#include <cmath>

namespace hv::test {

Poly polyOf(std::vector<Vector> corners, uint32_t flags) {
    Poly poly;
    poly.vertices = std::move(corners);
    // Needs at least one corner, since front() on an empty vector is undefined; it reads
    // poly.vertices because corners has been moved from.
    poly.base = poly.vertices.front();
    poly.polyFlags = flags;
    poly.calcNormal();
    poly.finalize();
    return poly;
}

Poly axisQuad(int axis, float at, float facing, Vector lo, Vector hi, uint32_t flags) {
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    auto corner = [&](float a, float b) {
        std::array<float, 3> c{};
        c[static_cast<size_t>(axis)] = at;
        c[static_cast<size_t>(u)] = a;
        c[static_cast<size_t>(v)] = b;
        return Vector{c[0], c[1], c[2]};
    };
    const std::array<float, 3> l{lo.x, lo.y, lo.z};
    const std::array<float, 3> h{hi.x, hi.y, hi.z};
    const float lu = l[static_cast<size_t>(u)], hu = h[static_cast<size_t>(u)];
    const float lv = l[static_cast<size_t>(v)], hv = h[static_cast<size_t>(v)];
    // Counter-clockwise around +axis (u × v = axis).
    std::vector<Vector> corners = {corner(lu, lv), corner(hu, lv), corner(hu, hv), corner(lu, hv)};
    // Reversing the order flips the normal and also moves the base from (lu, lv) to (lu, hv), as
    // polyOf takes the first corner.
    if (facing < 0)
        corners = {corners[3], corners[2], corners[1], corners[0]};
    return polyOf(std::move(corners), flags);
}

std::vector<Poly> boxFaces(Vector lo, Vector hi, bool inward) {
    std::vector<Poly> faces;
    const std::array<float, 3> l{lo.x, lo.y, lo.z};
    const std::array<float, 3> h{hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis) {
        const float out = inward ? -1.0f : 1.0f;
        faces.push_back(axisQuad(axis, h[static_cast<size_t>(axis)], out, lo, hi));
        faces.push_back(axisQuad(axis, l[static_cast<size_t>(axis)], -out, lo, hi));
    }
    return faces;
}

CsgBrushInput boxBrush(const std::vector<Poly>& faces) {
    CsgBrushInput brush;
    // Only the address is kept, so faces must outlive the brush.
    brush.polys = &faces;
    brush.orientation = brushFrames(Scale{}, Scale{}, {}, &brush.toWorld, &brush.toLocal);
    return brush;
}

double polygonArea(const std::vector<Vector>& corners) {
    if (corners.size() < 3)
        return 0.0;
    double sx = 0, sy = 0, sz = 0;
    const Vector& o = corners[0];
    // Fans out from corner 0 and sums the cross products before taking the length: a 20 by 30
    // rectangle gives 600 + 600, halved to 600.
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
        const double ax = double{corners[i].x} - o.x, ay = double{corners[i].y} - o.y,
                     az = double{corners[i].z} - o.z;
        const double bx = double{corners[i + 1].x} - o.x, by = double{corners[i + 1].y} - o.y,
                     bz = double{corners[i + 1].z} - o.z;
        sx += ay * bz - az * by;
        sy += az * bx - ax * bz;
        sz += ax * by - ay * bx;
    }
    return 0.5 * std::sqrt(sx * sx + sy * sy + sz * sz);
}

std::vector<Vector> nodeCorners(const BspModel& model, const BspNode& node) {
    std::vector<Vector> corners;
    hv::nodeCorners(model, node, corners);
    return corners;
}

std::vector<int32_t> reachedNodes(const BspModel& model) {
    std::vector<int32_t> order;
    if (model.nodes.empty())
        return order;
    std::vector<int32_t> stack{0};
    // Ends the walk even if links form a cycle: with 3 nodes it stops at 13 entries.
    while (!stack.empty() && order.size() <= 4 * model.nodes.size()) {
        const int32_t a = stack.back();
        stack.pop_back();
        order.push_back(a);
        const BspNode& n = model.nodes[static_cast<size_t>(a)];
        // Front is pushed last so that it pops first, ahead of back and coplanar.
        for (const int32_t link : {n.nextCoplanar, n.back, n.front}) {
            if (link >= 0 && static_cast<size_t>(link) < model.nodes.size())
                stack.push_back(link);
        }
    }
    return order;
}

} // namespace hv::test
