/*
 * Derives a warp zone's coordinate frame from the first portal record of its leaf. The record
 * gives the opening's plane and the leaf across it, while its surface gives the axes and, through
 * the nodes lying on it, the centre. The checks come before the first write, so a false return
 * leaves both outputs untouched.
 */
#include "geometry/WarpFrame.h"

#include "geometry/BspModel.h"

#include <algorithm>

namespace hv {

namespace {

template <typename T> T valueAt(const std::vector<T>& array, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < array.size() ? array[static_cast<size_t>(index)] : T{};
}

// The centre of the box of every vertex of every node on surface `surf`; the origin when none has any.
Vector surfaceCentre(const BspModel& model, int32_t surf) {
    Vector lo, hi;
    bool any = false;
    for (const BspNode& node : model.nodes) {
        if (node.surf != surf || node.firstVert < 0)
            continue;
        for (size_t k = 0; k < node.vertexCount; ++k) {
            const size_t slot = static_cast<size_t>(node.firstVert) + k;
            if (slot >= model.verts.size())
                break;
            const int32_t point = model.verts[slot].pointIndex;
            if (point < 0 || static_cast<size_t>(point) >= model.points.size())
                continue;
            const Vector& v = model.points[static_cast<size_t>(point)];
            // The first vertex replaces the default box; without that the origin would be drawn
            // into it.
            lo = any ? Vector{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)} : v;
            hi = any ? Vector{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)} : v;
            any = true;
        }
    }
    return any ? (lo + hi) * 0.5f : Vector{};
}

} // namespace

bool warpZoneFrame(const ZoneBuildContext& context, int32_t leaf, Coords& frame, int32_t& otherZone) {
    const BspModel& model = context.model;
    const LeafPortal* record = context.firstPortalOf(leaf);
    if (record == nullptr || record->portalSurf < 0 || static_cast<size_t>(record->portalSurf) >= model.surfs.size() ||
        record->poly.vertices.empty())
        return false;
    const BspSurf& surf = model.surfs[static_cast<size_t>(record->portalSurf)];
    const Vector c = surfaceCentre(model, record->portalSurf);
    const Vector& n = record->poly.normal;
    // Subtracts the centre's distance from the opening's plane along n, which must have unit
    // length. With c (0,0,10), n (0,0,1) and a first vertex (5,5,4) the distance is 6 and the
    // origin (0,0,4).
    frame.origin = c - n * dot(c - record->poly.vertices[0], n);
    frame.xAxis = safeNormal(valueAt(model.vectors, surf.textureUVector));
    frame.yAxis = safeNormal(valueAt(model.vectors, surf.textureVVector));
    frame.zAxis = safeNormal(valueAt(model.vectors, surf.normalVector));
    const int32_t other = record->frontLeaf == leaf ? record->backLeaf : record->frontLeaf;
    // An other leaf outside the leaf array reads as a default Leaf, and its zone is what gets
    // reported.
    otherZone = valueAt(model.leaves, other).zone;
    return true;
}

} // namespace hv
