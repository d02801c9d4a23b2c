/*
 * Reads where a mover stands and turns it into the transform its brush points and normals go
 * through, with comparisons that tell whether a placement or a polygon's texture differs from a
 * stored one.
 */
#include "core/ScriptValues.h"
#include "core/VectorMath.h"
#include "geometry/PolyFlags.h"
#include "render/movers/MoverRenderCache.h"
#include "vm/offsets/Offsets.h"

#include <tuple>

namespace hv {

MoverPlacement moverPlacement(const UObject& mover) {
    MoverPlacement p;
    p.location = scriptValueAt<Vector>(mover, offsets::Actor::Location);
    p.rotation = scriptValueAt<Rotator>(mover, offsets::Actor::Rotation);
    p.mainScale = scriptValueAt<Vector>(mover, offsets::Brush::MainScale);
    // A scale of all zeros would flatten the brush and make moverNormal divide by zero.
    if (p.mainScale.x == 0.0f && p.mainScale.y == 0.0f && p.mainScale.z == 0.0f)
        p.mainScale = {1.0f, 1.0f, 1.0f};
    p.prePivot = scriptValueAt<Vector>(mover, offsets::Actor::PrePivot);
    return p;
}

bool samePlacement(const MoverPlacement& a, const MoverPlacement& b) {
    // Rotations are compared as stored, so two that differ by a whole turn count as different.
    return a.location == b.location && a.rotation.pitch == b.rotation.pitch &&
           a.rotation.yaw == b.rotation.yaw && a.rotation.roll == b.rotation.roll &&
           a.mainScale == b.mainScale && a.prePivot == b.prePivot;
}

SurfaceTransform moverTransform(const MoverPlacement& placement) {
    const RotatorAxes axes = rotatorAxes(placement.rotation);
    SurfaceTransform t;
    t.identity = false;
    t.translation = placement.location;
    t.axisX = axes.x;
    t.axisY = axes.y;
    t.axisZ = axes.z;
    t.scale = placement.mainScale;
    t.pivot = placement.prePivot;
    return t;
}

Vector moverNormal(const SurfaceTransform& transform, const Vector& normal) {
    const Vector& s = transform.scale;
    // Dividing by the scale keeps the normal perpendicular to a stretched face: without rotation,
    // scale (2, 1, 1) turns (1, 1, 0) into (0.5, 1, 0), still at right angles to the edge (1, −1,
    // 0) stretched to (2, −1, 0).
    return unitVector(transform.axisX * (normal.x / s.x) + transform.axisY * (normal.y / s.y) +
                      transform.axisZ * (normal.z / s.z));
}

bool operator==(const MoverTextureKey& a, const MoverTextureKey& b) {
    auto fields = [](const GLTextureEntry& e) {
        return std::tie(e.name, e.width, e.height, e.masked, e.procedural, e.smooth, e.levels);
    };
    // Two absent entries are equal whatever their fields hold.
    return a.present == b.present && (!a.present || fields(a.entry) == fields(b.entry));
}

uint64_t actorBlendClass(uint32_t polyFlags) {
    // The first match wins: translucent and masked together give 1.
    if (polyFlags & PolyFlags::Translucent)
        return 1;
    if (polyFlags & PolyFlags::Modulated)
        return 2;
    return (polyFlags & PolyFlags::Masked) ? 3 : 0;
}

} // namespace hv
