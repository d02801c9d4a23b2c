/*
 * Builds the frames that place a mesh actor or a held weapon in the world, with the scale carried
 * in the axes' lengths.
 */
#include "render/meshes/MeshFrames.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/VectorMath.h"
#include "vm/offsets/Offsets.h"

namespace hv {

Coords meshActorFrame(const UObject& actor) {
    const RotatorAxes axes = rotatorAxes(scriptValueAt<Rotator>(actor, offsets::Actor::Rotation));
    const float s = scriptValueAt<float>(actor, offsets::Actor::DrawScale);
    Coords frame;
    frame.origin = scriptValueAt<Vector>(actor, offsets::Actor::Location) +
                   scriptValueAt<Vector>(actor, offsets::Actor::PrePivot);
    frame.xAxis = axes.x * s;
    frame.yAxis = axes.y * s;
    frame.zAxis = axes.z * s;
    return frame;
}

Coords weaponFrame(const Vector& v0, const Vector& v1, const Vector& v2, float thirdPersonScale) {
    // NaN fails the comparison too and gives 1.
    const float scale = thirdPersonScale > 0.0f ? thirdPersonScale : 1.0f;
    const Vector a = unitVector(v1 - v0);
    // Perpendicular to the triangle's plane; c, built from a and b, then lies back in that plane,
    // at right angles to v0 → v1.
    const Vector b = unitVector(crossProduct(a, v2 - v0));
    const Vector c = unitVector(crossProduct(a, b));
    Coords frame;
    frame.origin = (v0 + v2) * 0.5f;
    frame.xAxis = a * scale;
    frame.yAxis = b * scale;
    frame.zAxis = c * scale;
    return frame;
}

} // namespace hv
