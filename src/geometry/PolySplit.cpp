/*
 * Classifies a polygon against a plane and, on request, cuts it into a front and a back fragment.
 * The two banded methods share splitInBand, which measures every vertex, returns early when one
 * side is enough, and otherwise walks the outline while tracking the current side.
 * splitWithPlaneFast uses the band only to decide whether to cut, then assigns vertices by the
 * sign of their distance. When front is given, back must be given too, as both are written.
 */
#include "geometry/Poly.h"
#include "geometry/PolyFlags.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <vector>

namespace hv {

namespace {

// The side of the most recent vertex outside the band; vertices inside the band follow it.
enum class Side { Undecided, Front, Back };

// A copy of the poly without vertices: the start of a fragment.
Poly emptyFragment(const Poly& poly) {
    // Fields are copied one by one so that the vertex array is not copied only to be thrown away.
    // A field added to Poly has to be added here too, or fragments lose it.
    Poly fragment;
    fragment.base = poly.base;
    fragment.normal = poly.normal;
    fragment.textureU = poly.textureU;
    fragment.textureV = poly.textureV;
    fragment.polyFlags = poly.polyFlags;
    fragment.actor = poly.actor;
    fragment.texture = poly.texture;
    fragment.itemName = poly.itemName;
    fragment.link = poly.link;
    fragment.brushPoly = poly.brushPoly;
    fragment.panU = poly.panU;
    fragment.panV = poly.panV;
    return fragment;
}

SplitResult splitInBand(const Poly& poly, const Vector& planeBase, const Vector& planeNormal, Poly* front,
                        Poly* back, float t) {
    const std::vector<Vector>& v = poly.vertices;
    const size_t n = v.size();
    if (n == 0)
        return SplitCoplanar;

    // Most polys are small, and most calls only classify: their distances stay off the heap.
    constexpr size_t inlineDistances = 32;
    float inlineDistance[inlineDistances];
    std::vector<float> heapDistance;
    if (n > inlineDistances)
        heapDistance.resize(n);
    float* const distance = n > inlineDistances ? heapDistance.data() : inlineDistance;
    float lowest = 0.0f;
    float highest = 0.0f;
    // After the loop this holds the side of the last vertex outside the band, which is the side
    // the outline is on when the walk wraps round to vertex 0.
    Side side = Side::Undecided;
    for (size_t j = 0; j < n; ++j) {
        const float d = dot(v[j] - planeBase, planeNormal);
        distance[j] = d;
        lowest = j == 0 ? d : std::min(lowest, d);
        highest = j == 0 ? d : std::max(highest, d);
        if (d > t)
            side = Side::Front;
        else if (d < -t)
            side = Side::Back;
    }
    // Without a vertex at or beyond +t there is no front part, and likewise below for the back.
    if (highest < t)
        return lowest > -t ? SplitCoplanar : SplitBack;
    if (lowest > -t)
        return SplitFront;
    if (front == nullptr)
        return SplitBoth;

    // Built apart from the outputs because v still refers to the poly's own vertices, which front
    // or back may overwrite.
    Poly f = emptyFragment(poly);
    Poly k = emptyFragment(poly);
    f.polyFlags |= PolyFlags::SplitFragment;
    k.polyFlags |= PolyFlags::SplitFragment;
    // For distances 2, 2, -2, -2 the walk starts on the back side. It cuts before vertex 0 and
    // before vertex 2, so front gets cut, v0, v1, cut and back gets cut, cut, v2, v3.
    for (size_t j = 0; j < n; ++j) {
        const size_t previous = j == 0 ? n - 1 : j - 1;
        const Vector& p = v[previous];
        const Vector& c = v[j];
        const float dP = distance[previous];
        const float d = distance[j];
        const bool previousInBand = -t <= dP && dP < t;
        auto crossing = [&] {
            const Vector edge = c - p;
            // The fraction of the edge from p to the plane: distances 3 and -1 give -3 / -4 =
            // 0.75.
            const float s = dot(planeBase - p, planeNormal) / dot(edge, planeNormal);
            return p + edge * s;
        };
        if (d > t) {
            if (side == Side::Front) {
                f.vertices.push_back(c);
            } else if (previousInBand) {
                // The previous vertex is close enough to the plane to serve as the cut. It is
                // already in the other fragment, so adding it here makes it shared and no new
                // point is computed.
                f.vertices.push_back(p);
                f.vertices.push_back(c);
                side = Side::Front;
            } else {
                const Vector x = crossing();
                // The cut point goes into both fragments, before c, so that each outline stays
                // closed and in order.
                k.vertices.push_back(x);
                f.vertices.push_back(x);
                f.vertices.push_back(c);
                side = Side::Front;
            }
        } else if (d >= -t) {
            (side == Side::Front ? f : k).vertices.push_back(c);
        } else {
            if (side == Side::Back) {
                k.vertices.push_back(c);
            } else if (previousInBand) {
                k.vertices.push_back(p);
                k.vertices.push_back(c);
                side = Side::Back;
            } else {
                const Vector x = crossing();
                f.vertices.push_back(x);
                k.vertices.push_back(x);
                k.vertices.push_back(c);
                side = Side::Back;
            }
        }
    }
    *front = std::move(f);
    *back = std::move(k);
    // A fragment that shrinks below three vertices counts as absent and the result names the other
    // side. By now both outputs have been overwritten, unlike after the early returns.
    if (front->fix() < 3)
        return SplitBack;
    return back->fix() < 3 ? SplitFront : SplitBoth;
}

} // namespace

SplitResult Poly::splitWithPlane(const Vector& planeBase, const Vector& planeNormal, Poly* front, Poly* back) const {
    return splitInBand(*this, planeBase, planeNormal, front, back, tolerance::splitBand);
}

SplitResult Poly::splitWithPlanePrecise(const Vector& planeBase, const Vector& planeNormal, Poly* front, Poly* back,
                                        bool precise) const {
    return splitInBand(*this, planeBase, planeNormal, front, back,
                       precise ? tolerance::preciseSplitBand : tolerance::splitBand);
}

SplitResult Poly::splitWithPlaneFast(const Plane& plane, Poly* front, Poly* back) const {
    const size_t n = vertices.size();
    if (n == 0)
        return SplitCoplanar;
    const float t = tolerance::splitBand;
    // Hides the poly's own normal inside this method; the cut below uses the plane's.
    const Vector normal{plane.x, plane.y, plane.z};
    std::vector<float> distance(n);
    bool hasFront = false;
    bool hasBack = false;
    for (size_t j = 0; j < n; ++j) {
        const Vector& p = vertices[j];
        distance[j] = plane.x * p.x + plane.y * p.y + plane.z * p.z - plane.w;
        // Both flags need a vertex beyond the band, so a poly that only grazes the plane is not
        // cut.
        hasFront = hasFront || distance[j] > t;
        hasBack = hasBack || distance[j] < -t;
    }
    if (!hasFront)
        return hasBack ? SplitBack : SplitCoplanar;
    if (!hasBack)
        return SplitFront;
    if (front == nullptr)
        return SplitBoth;

    Poly f = emptyFragment(*this);
    Poly k = emptyFragment(*this);
    for (size_t j = 0; j < n; ++j) {
        const size_t previous = j == 0 ? n - 1 : j - 1;
        const Vector& p = vertices[previous];
        const Vector& c = vertices[j];
        // A distance of exactly 0 counts as front, so each vertex goes to one fragment only.
        const bool previousFront = distance[previous] >= 0.0f;
        const bool currentFront = distance[j] >= 0.0f;
        if (previousFront != currentFront) {
            const Vector edge = c - p;
            // The ends lie on different sides, so the divisor is the change in distance along the
            // edge: distances 1 and -3 give -1 / -4 = 0.25.
            const float h = (plane.w - dot(normal, p)) / dot(normal, edge);
            const Vector x = p + edge * h;
            f.vertices.push_back(x);
            k.vertices.push_back(x);
        }
        (currentFront ? f : k).vertices.push_back(c);
    }
    *front = std::move(f);
    *back = std::move(k);
    // No fix here, so a vertex on or very near the plane can leave a fragment with repeated
    // points; callers that need clean outlines run fix themselves.
    return SplitBoth;
}

} // namespace hv
