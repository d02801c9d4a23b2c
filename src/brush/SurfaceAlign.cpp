#include "brush/BrushFrame.h"
#include "brush/FiniteVector.h"
#include "brush/SurfaceAccess.h"
#include "brush/SurfaceTools.h"
#include "core/VectorMath.h"
#include "geometry/BuildContext.h"
#include "geometry/PointPool.h"

#include <cmath>

namespace hv {

namespace {

// Surfaces steeper than this (|n.z| above it) count as floors; flatter than the wall limit, as walls.
constexpr float floorSlope = 0.05f;
constexpr float wallSlope = 0.95f;
// A V axis flatter than this cannot carry the base down to height 0.
constexpr float panSlope = 0.05f;

// A base point shared with the model's points; alignment runs outside any build, so the whole pool is
// searched.
int32_t sharedBasePoint(UModel& model, const Vector& p) {
    return findPoint(BuildContext{}, model, p, true);
}

void setAxes(UModel& model, BspSurf& surf, const Vector& u, const Vector& v) {
    surf.textureUVector = addVector(model, u, false);
    surf.textureVVector = addVector(model, v, false);
    surf.panU = 0;
    surf.panV = 0;
    surf.lightMap = -1;
}

// The brush poly's own default mapping carried into the world. Skips a surface without a valid brush
// poly, and one whose brush frame has no inverse (its axes would not be finite).
void alignDefault(UModel& model, int32_t s, BspSurf& surf) {
    UModel* brush = surfaceBrushModel(surf);
    if (brush == nullptr || !brushFrameInvertible(*surf.actor))
        return;
    Poly copy = brush->polys->polys[static_cast<size_t>(surf.brushPoly)];
    ModelCoords coords;
    const float orientation = brushCoords(*surf.actor, &coords, nullptr);
    copy.textureU = {};
    copy.textureV = {};
    if (!copy.vertices.empty())
        copy.base = copy.vertices.front();
    copy.panU = 0;
    copy.panV = 0;
    copy.finalize(); // zero axes make it compute the default ones; a degenerate poly keeps them zero
    copy.transform(coords, Vector{}, Vector{}, orientation);
    if (!isFinite(copy.textureU) || !isFinite(copy.textureV))
        return;
    setAxes(model, surf, copy.textureU, copy.textureV);
    syncSurfAxesToBrush(model, s, true, true);
}

void alignFloor(UModel& model, int32_t s, BspSurf& surf, const Vector& n) {
    const std::optional<Vector> base = poolEntry(model.points, surf.basePoint);
    if (std::fabs(n.z) > floorSlope && base) {
        const Vector& b = *base;
        const Vector onZ{0.0f, 0.0f, (n.x * b.x + n.y * b.y + n.z * b.z) / n.z};
        surf.basePoint = sharedBasePoint(model, onZ);
        setAxes(model, surf, Vector{1.0f, 0.0f, 0.0f} - n * n.x, Vector{0.0f, 1.0f, 0.0f} - n * n.y);
    }
    syncSurfAxesToBrush(model, s, true, true);
}

void alignWall(UModel& model, int32_t s, BspSurf& surf, const Vector& n) {
    if (!(std::fabs(n.z) < wallSlope))
        return;
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    Vector u{n.y / length, -n.x / length, 0.0f};
    const Vector cross = crossProduct(u, n);
    const float crossLength = std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z);
    Vector v{cross.x / crossLength, cross.y / crossLength, cross.z / crossLength};
    if (v.z > 0.0f) {
        u = -u;
        v = -v;
    }
    if (!isFinite(u) || !isFinite(v))
        return; // a zero normal in the pool
    setAxes(model, surf, u, v);
    syncSurfAxesToBrush(model, s, true, false);
}

void alignWallPan(UModel& model, int32_t s, BspSurf& surf, const Vector& n) {
    const std::optional<Vector> v = poolEntry(model.vectors, surf.textureVVector);
    const std::optional<Vector> base = poolEntry(model.points, surf.basePoint);
    if (!(std::fabs(n.z) < wallSlope) || !v || !(std::fabs(v->z) > panSlope) || !base)
        return;
    const Vector& t = *v;
    const Vector& b = *base;
    const float k = -b.z / t.z;
    surf.basePoint = sharedBasePoint(model, {b.x + k * t.x, b.y + k * t.y, t.z * k + b.z});
    surf.lightMap = -1;
    syncSurfAxesToBrush(model, s, true, true);
}

} // namespace

void alignSurfs(UModel& model, const SurfaceSelection& selection, int32_t mode) {
    if (mode < AlignDefault || mode > AlignOneTile)
        return;
    for (int32_t s : selection) {
        BspSurf* surf = surfaceAt(model, s);
        if (surf == nullptr)
            continue;
        if (mode == AlignDefault) {
            alignDefault(model, s, *surf);
            continue;
        }
        if (mode == AlignOneTile) {
            surf->lightMap = -1;
            syncSurfAxesToBrush(model, s, true, true);
            continue;
        }
        const std::optional<Vector> n = poolEntry(model.vectors, surf->normalVector);
        if (!n)
            continue;
        if (mode == AlignFloor)
            alignFloor(model, s, *surf, *n);
        else if (mode == AlignWall)
            alignWall(model, s, *surf, *n);
        else
            alignWallPan(model, s, *surf, *n);
    }
}

} // namespace hv
