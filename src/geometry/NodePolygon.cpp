/*
 * Turns BSP nodes back into geometry and packs cells into the model's leaf hull array. A node
 * leads to its surface, and the surface's indices lead to the shared points and vectors; a
 * reference outside its array gives a null surface, a zero vector or a fallback plane. Just
 * addLeafHull changes the model, appending one record per call.
 */
#include "geometry/NodePolygon.h"

#include "geometry/BspModel.h"
#include "geometry/BuildContext.h"
#include "geometry/NodeWalk.h"
#include "geometry/PolyFlags.h"
#include "geometry/Tolerances.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace hv {

namespace {

template <typename T>
bool inRange(const std::vector<T>& array, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < array.size();
}

const BspSurf* surfaceOf(const BspModel& model, int32_t node) {
    if (!isNode(model, node))
        return nullptr;
    const int32_t surf = model.nodes[static_cast<size_t>(node)].surf;
    return inRange(model.surfs, surf) ? &model.surfs[static_cast<size_t>(surf)] : nullptr;
}

// The origin stands in for a bad index, so in nodePolygon such a corner still counts, whereas a
// slot past the vertex pool ends the polygon.
Vector pointAt(const BspModel& model, int32_t index) {
    return inRange(model.points, index) ? model.points[static_cast<size_t>(index)] : Vector{};
}

Vector vectorAt(const BspModel& model, int32_t index) {
    return inRange(model.vectors, index) ? model.vectors[static_cast<size_t>(index)] : Vector{};
}

} // namespace

int32_t nodePolygon(const BuildContext& build, const BspModel& model, int32_t node, Poly& poly) {
    // The reset comes first, so a node without a valid surface leaves an empty polygon along with
    // the 0.
    poly = Poly{};
    const BspSurf* surf = surfaceOf(model, node);
    if (surf == nullptr)
        return 0;
    const BspNode& n = model.nodes[static_cast<size_t>(node)];
    poly.base = pointAt(model, surf->basePoint);
    poly.normal = vectorAt(model, surf->normalVector);
    poly.textureU = vectorAt(model, surf->textureUVector);
    poly.textureV = vectorAt(model, surf->textureVVector);
    poly.polyFlags = surf->polyFlags & PolyFlags::SurfaceKeeps;
    poly.actor = surf->actor;
    poly.texture = surf->texture;
    poly.panU = surf->panU;
    poly.panV = surf->panV;
    poly.link = n.surf;
    poly.brushPoly = surf->brushPoly;
    if (const std::vector<Poly>* brushPolys = build.brushPolysOf(surf->actor); brushPolys != nullptr) {
        if (inRange(*brushPolys, surf->brushPoly))
            poly.itemName = (*brushPolys)[static_cast<size_t>(surf->brushPoly)].itemName;
    }
    for (int32_t k = 0; k < n.vertexCount; ++k) {
        // The sum is made in 64 bits because a large firstVert plus k could overflow 32.
        const int64_t slot = int64_t{n.firstVert} + k;
        if (slot < 0 || static_cast<size_t>(slot) >= model.verts.size())
            break;
        poly.vertices.push_back(pointAt(model, model.verts[static_cast<size_t>(slot)].pointIndex));
    }
    if (poly.vertices.size() <= 2)
        poly.vertices.clear();
    // This can shorten the list further, so the count is read afterwards.
    poly.removeCollinears();
    return static_cast<int32_t>(poly.vertices.size());
}

void nodeSurfacePlane(const BspModel& model, const BspNode& node, Vector& base, Vector& normal) {
    normal = planeNormal(node.plane);
    // For a unit normal this point lies on the plane: normal (0,0,1) with w = 32 gives (0,0,32),
    // at distance 0.
    base = normal * node.plane.w;
    if (!inRange(model.surfs, node.surf))
        return;
    const BspSurf& surf = model.surfs[static_cast<size_t>(node.surf)];
    // Point and normal are replaced together or not at all, so the plane never mixes the two
    // sources.
    if (inRange(model.points, surf.basePoint) && inRange(model.vectors, surf.normalVector)) {
        base = model.points[static_cast<size_t>(surf.basePoint)];
        normal = model.vectors[static_cast<size_t>(surf.normalVector)];
    }
}

Poly nodePlaneQuad(const BspModel& model, int32_t node) {
    Poly quad;
    const BspSurf* surf = surfaceOf(model, node);
    const Vector b = surf != nullptr ? pointAt(model, surf->basePoint) : Vector{};
    const Vector n = surf != nullptr ? vectorAt(model, surf->normalVector) : Vector{};
    const bool zLargest = std::fabs(n.z) > std::fabs(n.x) && std::fabs(n.z) > std::fabs(n.y);
    // The reference axis must not be nearly parallel to the normal, or little would remain once
    // the part along the normal is removed below.
    const Vector reference = zLargest ? Vector{1.0f, 0.0f, 0.0f} : Vector{0.0f, 0.0f, 1.0f};
    Vector a = reference - n * dot(reference, n);
    Vector w;
    const double squared =
        double{a.x} * double{a.x} + double{a.y} * double{a.y} + double{a.z} * double{a.z};
    // Too short a direction leaves both a and w zero, so all four corners fall on the base point.
    if (squared < tolerance::minDirectionSquaredLength) {
        a = {};
    } else {
        a = a * static_cast<float>(1.0 / std::sqrt(squared));
        w = cross(a, n) * tolerance::planeQuadHalfSize;
        a = a * tolerance::planeQuadHalfSize;
    }
    quad.base = b;
    quad.normal = n;
    // For n = (0,0,1) and half-size H, a is (H,0,0) and w is (0,-H,0), so the corners around b run
    // (H,-H), (-H,-H), (-H,H), (H,H).
    quad.vertices = {b + a + w, b - a + w, b - a - w, b + a - w};
    return quad;
}

void addLeafHull(BspModel& model, int32_t node, const std::vector<const Poly*>& cell) {
    // The index is taken before anything is appended, so it names the first entry of this record.
    if (isNode(model, node))
        model.nodes[static_cast<size_t>(node)].collisionBound = static_cast<int32_t>(model.leafHulls.size());
    const size_t first = model.leafHulls.size();
    for (const Poly* poly : cell) {
        // Since -1 ends the list, it can't appear as an entry: polygons numbered 3, -1, 3, 7 are
        // stored as 3, 7, -1 and then the box.
        if (poly->brushPoly == -1)
            continue;
        // The search covers this record alone, and its start is computed anew each time because
        // push_back may move the array.
        const auto begin = model.leafHulls.begin() + static_cast<std::ptrdiff_t>(first);
        if (std::find(begin, model.leafHulls.end(), poly->brushPoly) == model.leafHulls.end())
            model.leafHulls.push_back(poly->brushPoly);
    }
    model.leafHulls.push_back(-1);
    Vector lo;
    Vector hi;
    bool any = false;
    // Polygons skipped above still count towards the box.
    for (const Poly* poly : cell) {
        for (const Vector& v : poly->vertices) {
            lo = any ? Vector{std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)} : v;
            hi = any ? Vector{std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)} : v;
            any = true;
        }
    }
    for (const float f : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
        model.leafHulls.push_back(std::bit_cast<int32_t>(f));
}

} // namespace hv
