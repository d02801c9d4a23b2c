/*
 * Casts a ray against a list of polys by cutting each poly's plane, then testing the cut point
 * against the poly's edges. pointOccluded passes a unit direction, which makes the returned t a
 * distance it can compare with the length to the point.
 */
#include "brush/RayHitPoly.h"

#include <cmath>

namespace hv {

namespace {

constexpr float noHit = 1e9f;
// Below this |D·N| the ray runs along the poly's plane.
constexpr float parallelLimit = 1e-6f;
// Slack on the edge products, so points on an edge count as inside.
constexpr float edgeSlack = 0.01f;

// A point inside a convex poly lies on the same side of every edge, and the winding decides which
// side, so the products must all agree one way or all the other.
bool insidePoly(const Poly& poly, const Vector& p) {
    bool allAbove = true;
    bool allBelow = true;
    const size_t n = poly.vertices.size();
    for (size_t j = 0; j < n; ++j) {
        const Vector& a = poly.vertices[j];
        const Vector& b = poly.vertices[(j + 1) % n];
        const float e = dot(cross(b - a, p - a), poly.normal);
        allAbove = allAbove && e >= -edgeSlack;
        allBelow = allBelow && e <= edgeSlack;
    }
    return allAbove || allBelow;
}

} // namespace

int32_t rayHitPoly(const std::vector<Poly>& polys, const Vector& origin, const Vector& direction, float& t) {
    t = noHit;
    int32_t hit = -1;
    for (size_t i = 0; i < polys.size(); ++i) {
        const Poly& poly = polys[i];
        if (poly.vertices.size() < 3)
            continue;
        const float along = dot(direction, poly.normal);
        if (std::fabs(along) < parallelLimit)
            continue;
        const float s = dot(poly.vertices[0] - origin, poly.normal) / along;
        // The negated test also drops a NaN s; s >= t spares farther hits the edge test and keeps
        // the earlier poly on a tie.
        if (!(s > 0.0f) || s >= t)
            continue;
        if (insidePoly(poly, origin + direction * s)) {
            t = s;
            hit = static_cast<int32_t>(i);
        }
    }
    return hit;
}

bool pointOccluded(const std::vector<Poly>& polys, const Vector& eye, const Vector& point) {
    const Vector d = point - eye;
    const float length = std::sqrt(sizeSquared(d));
    if (length < 1.0f)
        return false;
    float t = 0.0f;
    return rayHitPoly(polys, eye, d * (1.0f / length), t) >= 0 && length - 1.0f > t;
}

} // namespace hv
