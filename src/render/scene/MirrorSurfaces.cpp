/*
 * Turns the mirror triangles collected during a level build into mirror records, one for each pair
 * of surface and zone, and puts their vertices in one static buffer. Each record gets its plane,
 * its flags, a convex outline and its range in that buffer. The outline comes from projecting the
 * triangles onto two axes in the mirror plane and taking the hull there. BSP nodes are linked
 * last, since they need the finished record indices.
 */
#include "core/VectorMath.h"
#include "package/resources/RenderDevice.h"
#include "package/resources/UModel.h"
#include "render/surfaces/LevelBuild.h"
#include "render/scene/SceneRenderer.h"
#include "render/surfaces/SurfaceTextures.h"

#include <algorithm>
#include <cmath>

namespace hv {

namespace {

// Corners turning by at most this much are dropped from an outline.
constexpr float outlineTurnTolerance = 0.01f;

struct OutlinePoint {
    float s = 0.0f;
    float r = 0.0f;
    Vector position;
};

// a < b with NaN after every number, so that a sort of file data keeps a strict weak order.
bool lessNanLast(float a, float b) {
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

bool outlineOrder(const OutlinePoint& a, const OutlinePoint& b) {
    if (lessNanLast(a.s, b.s))
        return true;
    if (lessNanLast(b.s, a.s))
        return false;
    // Points that share s are ordered by r, which the chain below relies on for vertical edges.
    return lessNanLast(a.r, b.r);
}

float turn(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
    // Twice the signed area of triangle abc: positive when the path bends counter-clockwise in (s,
    // r), zero when the points are collinear or repeated.
    return (b.s - a.s) * (c.r - a.r) - (b.r - a.r) * (c.s - a.s);
}

bool turnsTooLittle(const std::vector<OutlinePoint>& hull, const OutlinePoint& c) {
    return turn(hull[hull.size() - 2], hull.back(), c) <= outlineTurnTolerance;
}

} // namespace

MirrorBasis mirrorBasis(const Vector& normal) {
    MirrorBasis basis;
    // The first form shrinks to zero length as the normal nears the z axis: (0, 0, 1) would give
    // (0, 0, 0). From 0.9 on the second form is used, which gives (0, -1, 0) there.
    basis.tangent = std::fabs(normal.z) < 0.9f ? unitVector({-normal.y, normal.x, 0.0f})
                                               : unitVector({0.0f, -normal.z, normal.y});
    basis.bitangent = cross(normal, basis.tangent);
    return basis;
}

std::vector<Vector> mirrorOutline(const std::vector<WorldVertex>& triangles, const Vector& normal) {
    const MirrorBasis basis = mirrorBasis(normal);
    std::vector<OutlinePoint> sorted;
    sorted.reserve(triangles.size());
    for (const WorldVertex& v : triangles) {
        const Vector p{v.position[0], v.position[1], v.position[2]};
        sorted.push_back({dot(p, basis.tangent), dot(p, basis.bitangent), p});
    }
    std::sort(sorted.begin(), sorted.end(), outlineOrder);

    // Monotone chain: the lower side left to right, then the upper side back.
    std::vector<OutlinePoint> hull;
    for (const OutlinePoint& c : sorted) {
        while (hull.size() >= 2 && turnsTooLittle(hull, c))
            hull.pop_back();
        hull.push_back(c);
    }
    // The last point of the lower side is also the first of the upper side, so it is removed here
    // and added again below. For the unit square, (0,0), (1,0), (1,1) becomes (0,0), (1,0), and
    // the upper pass adds (1,1) and (0,1).
    if (!hull.empty())
        hull.pop_back();
    const size_t lower = hull.size();
    for (auto c = sorted.rbegin(); c != sorted.rend(); ++c) {
        // The bound stops the upper side from popping corners that belong to the finished lower
        // side.
        while (hull.size() >= lower + 2 && turnsTooLittle(hull, *c))
            hull.pop_back();
        hull.push_back(*c);
    }
    // The upper side ends on the point the hull started with; dropping it leaves each corner
    // listed once. A single input point therefore yields an empty outline.
    if (!hull.empty())
        hull.pop_back();

    std::vector<Vector> outline;
    outline.reserve(hull.size());
    for (const OutlinePoint& p : hull)
        outline.push_back(p.position);
    return outline;
}

void SceneRenderer::buildMirrors(LevelBuild& build) {
    LevelGeometry& g = levelGeometry;
    const UModel& model = *g.model;
    std::map<std::pair<int32_t, uint8_t>, int32_t> recordOf;
    std::vector<WorldVertex> mirrorVertices;
    for (const auto& [place, triangles] : build.mirrorTriangles) {
        const BspSurf& surface = model.surfs[static_cast<size_t>(place.first)];
        // Only surfaces with a valid frame emit triangles, so the frame is there.
        SurfaceContext frame;
        surfacePlaneAndAxes(model, place.first, frame);
        // Taken before the push_back below, so the size is the index this record is about to get.
        recordOf[place] = static_cast<int32_t>(g.mirrors.size());
        MirrorSurface mirror;
        mirror.normal[0] = frame.normal.x;
        mirror.normal[1] = frame.normal.y;
        mirror.normal[2] = frame.normal.z;
        mirror.distance = dot(frame.base, frame.normal);
        mirror.zone = place.second;
        mirror.polyFlags = surface.polyFlags | texturePolyFlags(textureOf(surface.texture));
        mirror.outline = mirrorOutline(triangles, frame.normal);
        // Counted in vertices from the start of this call's shared buffer, so it must be read
        // before the triangles are appended.
        mirror.firstVertex = static_cast<int32_t>(mirrorVertices.size());
        mirror.vertexCount = static_cast<int32_t>(triangles.size());
        mirrorVertices.insert(mirrorVertices.end(), triangles.begin(), triangles.end());
        g.mirrors.push_back(std::move(mirror));
    }
    // Every node's pair of surface and zone must have triangles above, because at() throws for a
    // missing key. nodeMirror must already be large enough for the node index.
    for (const MirrorNode& m : build.mirrorNodes)
        g.nodeMirror[static_cast<size_t>(m.node)] = recordOf.at({m.surf, m.zone});
    if (!mirrorVertices.empty())
        g.mirrorBuffer = device->createStaticBuffer(mirrorVertices);
}

} // namespace hv
