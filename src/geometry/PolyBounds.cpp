/*
 * Computes a bounding box and sphere for a list of polys in two passes over the vertices, because
 * the sphere's centre is known only once the box is complete.
 */
#include "geometry/PolyBounds.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// The sphere is grown a little so that every vertex lies strictly inside it.
constexpr double sphereMargin = 1.001;

} // namespace

void polysBounds(const std::vector<Poly>* polys, Box& box, Sphere& sphere) {
    bool any = false;
    Vector lo;
    Vector hi;
    if (polys != nullptr) {
        for (const Poly& poly : *polys) {
            for (const Vector& v : poly.vertices) {
                // The first vertex seeds both corners; starting from zero would pull the origin
                // into the box.
                lo = any ? Vector{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)} : v;
                hi = any ? Vector{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)} : v;
                any = true;
            }
        }
    }
    if (!any) {
        box = Box{};
        return;
    }
    box.min = lo;
    box.max = hi;
    box.isValid = 1;
    const Vector centre = (lo + hi) * 0.5f;
    float farthest = 0.0f;
    // A vertex was found, so polys cannot be null here. For corners (0, 0, 0) and (2, 4, 4) the
    // centre is (1, 2, 2), the farthest squared distance 9 and the radius 3.003.
    for (const Poly& poly : *polys) {
        for (const Vector& v : poly.vertices)
            farthest = std::max(farthest, sizeSquared(v - centre));
    }
    sphere = {centre.x, centre.y, centre.z,
              static_cast<float>(std::sqrt(static_cast<double>(farthest)) * sphereMargin)};
}

} // namespace hv
