/*
 * Cuts a brush along a plane and closes the opening. clipPlaneFromMarkers turns world-space
 * markers into a point and normal in brush space, which the caller hands to clipBrush. That passes
 * the model's polys to clipPolysByPlane, which keeps what lies behind the plane, builds a BSP from
 * the uncut solid polys and sends one large square down it through clipPolyToSolid; the fragments
 * that survive become the cap. clipBrush then merges and rebuilds the result, and puts the old
 * polys back if too few remain.
 */
#include "brush/BrushClip.h"

#include "brush/BrushFrame.h"
#include "brush/BrushPolyRebuild.h"
#include "core/VectorMath.h"
#include "geometry/BspBuild.h"
#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/CoplanarMerge.h"
#include "geometry/PolyFlags.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// With two markers the plane stands along the view axis through them.
constexpr float secondMarkerDepth = 64.0f;
// Compared with the squared length of a cross product, so the limit is a length of 0.01: markers 1
// unit apart need the third to lie at least 0.01 off their line.
constexpr float minimumNormalSquared = 0.0001f;
// The cap square reaches this far past twice the brush's largest distance from its centre.
constexpr float capMargin = 256.0f;

Vector markerBelow(const Vector& marker, int32_t axis) {
    Vector c = marker;
    if (axis == 0)
        c.x -= secondMarkerDepth;
    else if (axis == 1)
        c.y -= secondMarkerDepth;
    else
        c.z -= secondMarkerDepth;
    return c;
}

// The square of half-width `radius` about `centre` in the plane, wound counter-clockwise seen from the
// side the normal points to; its texture axes are the square's own.
Poly capSquare(const Vector& centre, const Vector& normal, float radius, UObject* texture) {
    // The helper axis must not run nearly parallel to the normal, or the cross product would be
    // too short to give a direction. For normal (0,0,1) the helper is X, which gives e1 = (0,-1,0)
    // and e2 = (1,0,0), and e1 × e2 is the normal again.
    const Vector up = std::fabs(normal.z) >= 0.9f ? Vector{1, 0, 0} : Vector{0, 0, 1};
    const Vector e1 = unitVector(cross(up, normal));
    const Vector e2 = cross(normal, e1);
    const Vector u = e1 * radius;
    const Vector v = e2 * radius;
    Poly square;
    square.vertices = {centre - u - v, centre + u - v, centre + u + v, centre - u + v};
    square.base = square.vertices.front();
    square.normal = normal;
    square.textureU = e1;
    square.textureV = e2;
    square.texture = texture;
    return square;
}

} // namespace

bool clipPlaneFromMarkers(const UObject& brush, const std::vector<Vector>& markers, int32_t axis,
                          Vector& point, Vector& normal) {
    // The frame is tested first because worldToBrush puts zeros in place of components it cannot
    // invert, and those would pass here as real points.
    if (markers.size() < 2 || !brushFrameInvertible(brush))
        return false;
    const Vector a = worldToBrush(brush, markers[0]);
    const Vector b = worldToBrush(brush, markers[1]);
    // The step down the view axis is taken in world space, before the conversion, so the plane
    // follows the view even when the brush is rotated or sheared.
    const Vector c = worldToBrush(brush, markers.size() >= 3 ? markers[2] : markerBelow(markers[0], axis));
    // Carrying the points through a mirroring frame reverses their cross product against the world
    // one; the orientation factor turns it back.
    const float sign = brushCoords(brush, nullptr, nullptr);
    const Vector n = cross(b - a, c - a) * sign;
    // Written so that a normal that is not a number fails as well.
    if (!(dot(n, n) >= minimumNormalSquared))
        return false;
    // Doubles hold the squares of large components that would overflow a float.
    const double length = std::sqrt(static_cast<double>(n.x) * n.x + static_cast<double>(n.y) * n.y +
                                    static_cast<double>(n.z) * n.z);
    normal = {static_cast<float>(n.x / length), static_cast<float>(n.y / length),
              static_cast<float>(n.z / length)};
    point = a;
    return true;
}

void clipPolyToSolid(const BspModel& model, int32_t node, const Poly& poly, bool outside,
                     std::vector<Poly>& out) {
    // An index outside the node list marks a leaf. There the state gathered on the way down
    // decides: outside drops the piece, inside keeps it whole.
    if (node < 0 || static_cast<size_t>(node) >= model.nodes.size()) {
        if (!outside)
            out.push_back(poly);
        return;
    }
    // A solid node sets the state, to outside in front and inside behind; a node that is not solid
    // hands it on unchanged. With a convex box of six solid planes, a piece behind all six ends
    // inside and is kept, while one in front of the last plane on its path is dropped.
    const BspNode& n = model.nodes[static_cast<size_t>(node)];
    const bool solid = n.isSolid();
    const Vector planeNormal{n.plane.x, n.plane.y, n.plane.z};
    Poly front;
    Poly back;
    switch (poly.splitWithPlanePrecise(planeNormal * n.plane.w, planeNormal, &front, &back, false)) {
    // A piece lying in the node's plane goes to one side only, so it is not emitted twice. Facing
    // the same way as the plane it counts as behind, facing the other way as in front.
    case SplitCoplanar:
        if (dot(poly.normal, planeNormal) > 0.0f)
            clipPolyToSolid(model, n.back, poly, outside && !solid, out);
        else
            clipPolyToSolid(model, n.front, poly, outside || solid, out);
        break;
    case SplitFront:
        clipPolyToSolid(model, n.front, poly, outside || solid, out);
        break;
    case SplitBack:
        clipPolyToSolid(model, n.back, poly, outside && !solid, out);
        break;
    case SplitBoth:
        clipPolyToSolid(model, n.front, front, outside || solid, out);
        clipPolyToSolid(model, n.back, back, outside && !solid, out);
        break;
    }
}

std::vector<Poly> clipPolysByPlane(const std::vector<Poly>& polys, const Vector& point,
                                   const Vector& normal) {
    // Polys wholly in front leave no entry here, and neither do those lying in the plane: a face
    // that coincides with the cut is dropped, and only the cap can take its place.
    std::vector<Poly> result;
    if (polys.empty())
        return result;
    Vector sum;
    uint64_t count = 0;
    for (const Poly& q : polys) {
        Poly front;
        Poly back;
        const SplitResult side = q.splitWithPlanePrecise(point, normal, &front, &back, false);
        if (side == SplitBack) {
            result.push_back(q);
        } else if (side == SplitBoth) {
            back.polyFlags &= PolyFlags::NoSplitMark;
            result.push_back(std::move(back));
        }
        // The link is the poly's own index in the result, not in the input: if inputs 0 and 2
        // survive, their links are 0 and 1.
        if (side == SplitBack || side == SplitBoth)
            result.back().link = static_cast<int32_t>(result.size() - 1);
        // Corners of the dropped polys count as well, because the cap is sized for the uncut
        // brush.
        for (const Vector& v : q.vertices) {
            sum = sum + v;
            ++count;
        }
    }
    // Polys without any vertices would lead to a division by zero below.
    if (count == 0)
        return result;

    // This is the mean of all poly corners, so a corner shared by three polys weighs three times.
    // It only needs to lie near the brush, as the radius is measured from it.
    const Vector centroid = sum * (1.0f / static_cast<float>(count));
    float radius = capMargin;
    for (const Poly& q : polys)
        for (const Vector& v : q.vertices)
            radius = std::max(radius, 2.0f * std::sqrt(sizeSquared(v - centroid)) + capMargin);
    // The centroid is moved onto the plane along the normal. With centroid (0,0,0), point (0,0,32)
    // and normal (0,0,1) the signed distance is -32 and the centre becomes (0,0,32).
    const Vector centre = centroid - normal * dot(centroid - point, normal);

    // The unclipped solid, both sides of the plane, shapes the cap.
    BspModel solid;
    // Space counts as outside until a solid node says otherwise; the same value is the starting
    // state for the cap below.
    solid.rootOutside = 1;
    std::vector<Poly> solidPolys;
    // Polys flagged as non-solid or semisolid are cut like the others but do not shape the cap.
    // The build works on copies, so the caller's polys stay unchanged.
    for (const Poly& q : polys)
        if ((q.polyFlags & PolyFlags::NotSolidOrSemisolid) == 0)
            solidPolys.push_back(q);
    BuildContext build;
    buildBsp(build, solid, &solidPolys, Lame, 0, Fresh);
    // Without solid polys there is no cross-section to close, and the cut polys are returned
    // without a cap.
    if (solid.nodes.empty())
        return result;

    std::vector<Poly> cap;
    clipPolyToSolid(solid, 0, capSquare(centre, normal, radius, polys.front().texture),
                    solid.rootOutside != 0, cap);
    // The kept polys use links 0 to group - 1, so this value is free: after five kept polys all
    // cap fragments get link 5.
    const auto group = static_cast<int32_t>(result.size());
    for (Poly& fragment : cap) {
        fragment.polyFlags &= PolyFlags::NoSplitMark;
        fragment.link = group;
        result.push_back(std::move(fragment));
    }
    return result;
}

bool clipBrush(UModel& model, const Vector& point, const Vector& normal) {
    if (model.polys == nullptr)
        return false;
    std::vector<Poly>& polys = model.polys->polys;
    std::vector<Poly> result = clipPolysByPlane(polys, point, normal);
    // A closed solid needs at least four faces. Testing here refuses a cut that leaves too little
    // before the model is touched.
    if (result.size() <= 3)
        return false;
    // The old list is kept aside because merging and rebuilding can still bring the count down to
    // 3 or fewer.
    std::vector<Poly> original = std::move(polys);
    polys = std::move(result);
    mergeCoplanars(&polys, false, true);
    rebuildBrushPolys(model);
    // `polys` refers to the list inside the model, which the rebuild refills in place, so this
    // counts the final polys.
    if (polys.size() > 3)
        return true;
    polys = std::move(original);
    return false;
}

} // namespace hv
