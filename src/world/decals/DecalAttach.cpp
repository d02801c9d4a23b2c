#include "core/RotatorSine.h"
#include "core/VectorMath.h"
#include "geometry/DecalClip.h"
#include "package/ExportObjects.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UTexture.h"
#include "vm/system/RandomVectors.h"
#include "world/World.h"
#include "world/actors/ActorState.h"
#include "world/decals/DecalNodeCache.h"
#include "world/decals/DecalRandom.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Surface flags of surfaces that take no decals.
constexpr uint32_t noDecalFlags = 0x200 | 0x400;
constexpr int32_t maxDecalLevel = 4;
constexpr uint32_t decalTraceOption = 6;
// How far above and below a grid point a spreading probe looks, along the main surface's normal.
constexpr float probeReach = 16.0f;
// The least |cos| between the main surface and a neighbour that a decal spreads onto (about 45.6°).
constexpr float spreadCosine = 0.7f;

// A surface's plane: its base point and normal. False when an index leaves its array.
struct SurfacePlane {
    Vector base;
    Vector normal;
    uint32_t flags = 0;
};

bool surfacePlane(const UModel& model, int32_t surf, SurfacePlane& out) {
    if (surf < 0 || static_cast<size_t>(surf) >= model.surfs.size())
        return false;
    const BspSurf& s = model.surfs[static_cast<size_t>(surf)];
    if (s.basePoint < 0 || static_cast<size_t>(s.basePoint) >= model.points.size() || s.normalVector < 0 ||
        static_cast<size_t>(s.normalVector) >= model.vectors.size())
        return false;
    out = {model.points[static_cast<size_t>(s.basePoint)], model.vectors[static_cast<size_t>(s.normalVector)],
           s.polyFlags};
    return true;
}

int32_t nodeSurface(const UModel& model, int32_t node) {
    if (node < 0 || static_cast<size_t>(node) >= model.nodes.size())
        return -1;
    return model.nodes[static_cast<size_t>(node)].surf;
}

// Where the line through a and b meets the plane; false when the line runs along it.
bool linePlane(const Vector& a, const Vector& b, const SurfacePlane& plane, Vector& out) {
    const Vector d = b - a;
    const float along = dot(d, plane.normal);
    if (along == 0.0f)
        return false;
    out = a + d * (dot(plane.base - a, plane.normal) / along);
    return true;
}

// The unit vector, or v itself when it is too short to have a direction.
Vector unitOrSelf(const Vector& v) {
    return sizeSquared(v) < minimumNormalSquaredLength ? v : unitVector(v);
}

// The nodes of the record's surface whose polygons the square overlaps. The clip takes each node's
// winding as it comes, as the renderer's does: a fixed edge sign would find no overlap at all on nodes
// wound the other way.
void clipDecalToSurfaceNodes(World& world, UModel& model, DecalPolygon& record) {
    std::vector<Vector> corners;
    for (const int32_t node : decalSurfaceNodes(world, model, record.surf)) {
        if (model.nodes[static_cast<size_t>(node)].vertexCount == 0)
            continue;
        corners.assign(std::begin(record.corners), std::end(record.corners));
        clipDecalToNode(model, node, corners);
        if (!corners.empty())
            record.nodes.push_back(node);
    }
}

// The surface at the hit of a trace from a to b: the one of the hit node's coplanar chain that holds the
// point where the line meets the hit surface's plane; -1 when there is none.
int32_t surfaceAtHit(const UModel& model, const TraceHit& hit, const Vector& a, const Vector& b) {
    SurfacePlane hitPlane;
    Vector point;
    if (hit.item < 0 || !surfacePlane(model, nodeSurface(model, hit.item), hitPlane) ||
        !linePlane(a, b, hitPlane, point))
        return -1;
    return findSurfaceAtPoint(model, hit.item, point);
}

} // namespace

bool World::attachDecal(UObject* decal, float distance, const Vector& orientation) {
    using namespace offsets::Actor;
    UModel* model = level != nullptr ? level->model : nullptr;
    auto* texture = dynamic_cast<UTexture*>(actor::ref(*decal, Texture));
    if (model == nullptr || model->nodes.empty() || texture == nullptr)
        return false;
    preloadObject(texture);

    // The level is capped and the random draws made before anything can refuse the decal.
    const int32_t levels = std::min(scriptValueAt<int32_t>(*decal, offsets::Decal::MultiDecalLevel), maxDecalLevel);
    setScriptValueAt(*decal, offsets::Decal::MultiDecalLevel, levels);

    const Rotator rotation = actor::rotation(*decal);
    const float cp = rotatorCosine(rotation.pitch);
    const Vector forward{cp * rotatorCosine(rotation.yaw), cp * rotatorSine(rotation.yaw), rotatorSine(rotation.pitch)};
    const Vector start = actor::location(*decal);
    const Vector end = start - unitOrSelf(forward) * distance;

    const bool random = orientation.x == 0.0f && orientation.y == 0.0f && orientation.z == 0.0f;
    const Vector o = random ? vm::randomBallDirection(decalRandom, 0.0f) : orientation;

    TraceHit hit;
    if (!traceLevel(hit, start, end, Vector{}, decalTraceOption) || hit.item < 0)
        return false;
    const int32_t surf = surfaceAtHit(*model, hit, start, end);
    SurfacePlane plane;
    Vector p;
    if (surf < 0 || !surfacePlane(*model, surf, plane) || dot(forward, plane.normal) == 0.0f ||
        !linePlane(start, end, plane, p))
        return false;
    const Vector n = plane.normal;
    if (std::fabs(dot(plane.base - p, n)) > 0.001f || (plane.flags & noDecalFlags) != 0)
        return false;

    std::vector<DecalPolygon>& records = decalAttachments[decal];
    std::vector<int32_t> used;
    for (const DecalPolygon& r : records)
        used.push_back(r.surf);
    used.push_back(surf);

    // Half the diagonal of the texture's square at the decal's scale.
    const auto w = static_cast<float>(texture->width());
    const float drawScale = scriptValueAt<float>(*decal, DrawScale);
    const float h = std::sqrt(w * drawScale * drawScale * w * 0.5f);

    Vector inPlane = o - n * dot(o, n);
    const bool flat = std::fabs(inPlane.x) < 1e-4f && std::fabs(inPlane.y) < 1e-4f && std::fabs(inPlane.z) < 1e-4f;
    Vector a;
    Vector b;
    if (flat && !random) {
        // An orientation along the normal: the square turns toward the surface's base point.
        const Vector toBase = plane.base - p;
        inPlane = toBase - n * dot(toBase, n);
    }
    if (random || flat) {
        a = inPlane;
        b = cross(n, inPlane);
    } else {
        const Vector along = unitVector(inPlane);
        const Vector across = unitVector(cross(n, inPlane));
        a = along + across;
        b = along - across;
    }
    a = unitOrSelf(a) * h;
    b = unitOrSelf(b) * h;

    DecalPolygon main;
    main.surf = surf;
    main.corners[0] = p + a;
    main.corners[1] = p + b;
    main.corners[2] = p - a;
    main.corners[3] = p - b;
    clipDecalToSurfaceNodes(*this, *model, main);
    records.push_back(main);

    const Vector unitNormal = unitOrSelf(n);
    const Vector& c0 = main.corners[0];
    const Vector& c1 = main.corners[1];
    const Vector& c3 = main.corners[3];
    for (int32_t i = 0; i < levels; ++i) {
        for (int32_t j = 0; j < levels; ++j) {
            const double gi = static_cast<double>(i + 1) / levels;
            const double gj = static_cast<double>(j + 1) / levels;
            const auto along = [&](float c, float d1, float d3) {
                return static_cast<float>(c + gi * (d1 - c) + gj * (d3 - c));
            };
            const Vector r{along(c0.x, c1.x, c3.x), along(c0.y, c1.y, c3.y), along(c0.z, c1.z, c3.z)};
            const Vector above = r + unitNormal * probeReach;
            const Vector below = r - unitNormal * probeReach;
            TraceHit probe;
            if (!traceLevel(probe, above, below, Vector{}, decalTraceOption) || probe.item < 0)
                continue;
            const int32_t next = surfaceAtHit(*model, probe, above, below);
            SurfacePlane nextPlane;
            if (next < 0 || std::find(used.begin(), used.end(), next) != used.end() ||
                !surfacePlane(*model, next, nextPlane) || (nextPlane.flags & noDecalFlags) != 0)
                continue;
            const Vector n2 = nextPlane.normal;
            const float cosine = dot(n, n2) / (std::sqrt(sizeSquared(n)) * std::sqrt(sizeSquared(n2)));
            if (!(std::fabs(cosine) > spreadCosine))
                continue;
            used.push_back(next);
            DecalPolygon spread;
            spread.surf = next;
            for (int k = 0; k < 4; ++k) {
                // The main corner carried onto the new plane: along the main normal, then moved back by
                // the difference of that path and the path along the new normal.
                const Vector& c = main.corners[k];
                Vector x1;
                Vector x2;
                linePlane(c - n, c, nextPlane, x1);
                linePlane(c - n2, c, nextPlane, x2);
                const float kk =
                    (std::sqrt(sizeSquared(c - x1)) - std::sqrt(sizeSquared(c - x2))) / cosine;
                spread.corners[k] = x2 - unitVector(x2 - x1) * kk;
            }
            clipDecalToSurfaceNodes(*this, *model, spread);
            records.push_back(spread);
        }
    }
    return true;
}

void World::detachDecal(const UObject* decal) { decalAttachments.erase(decal); }

} // namespace hv
