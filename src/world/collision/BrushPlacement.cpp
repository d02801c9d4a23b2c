/*
 * Carries points and BSP planes between a brush's model space and the world. brushFrame reads the
 * actor's placement once into a frame; toWorld and toModel are inverse to each other on that
 * frame, and placedPlane takes a node's plane out through it.
 */
#include "world/collision/BrushPlacement.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "geometry/BspModel.h"
#include "vm/offsets/Offsets.h"

#include <cmath>

namespace hv {

namespace {

// One angle unit in radians: 2π / 65536.
constexpr float radiansPerUnit = 9.58738e-5f;

float radians(int32_t angle) { return static_cast<float>(static_cast<uint32_t>(angle) & 0xFFFFu) * radiansPerUnit; }

} // namespace

Vector BrushFrame::toWorld(const Vector& p) const {
    return location + xAxis * (scale.x * (p.x - prePivot.x)) + yAxis * (scale.y * (p.y - prePivot.y)) +
           zAxis * (scale.z * (p.z - prePivot.z));
}

Vector BrushFrame::toModel(const Vector& world) const {
    const Vector d = world - location;
    // The axes are perpendicular unit vectors, so a dot product with each undoes the rotation. The
    // division needs every scale factor to be non-zero.
    return {dot(xAxis, d) / scale.x + prePivot.x, dot(yAxis, d) / scale.y + prePivot.y,
            dot(zAxis, d) / scale.z + prePivot.z};
}

BrushFrame brushFrame(const UObject& actor) {
    BrushFrame frame;
    frame.location = scriptValueAt<Vector>(actor, offsets::Actor::Location);
    frame.prePivot = scriptValueAt<Vector>(actor, offsets::Actor::PrePivot);
    const Rotator rotation = scriptValueAt<Rotator>(actor, offsets::Actor::Rotation);
    const float p = radians(rotation.pitch);
    const float y = radians(rotation.yaw);
    const float r = radians(rotation.roll);
    const float sp = std::sin(p), cp = std::cos(p);
    const float sy = std::sin(y), cy = std::cos(y);
    const float sr = std::sin(r), cr = std::cos(r);
    // A yaw of 16384 alone turns the axes to about (0, 1, 0), (-1, 0, 0) and (0, 0, 1).
    frame.xAxis = {cp * cy, cp * sy, sp};
    frame.yAxis = {cy * sp * sr - sy * cr, sy * sp * sr + cy * cr, -sr * cp};
    frame.zAxis = {-(cy * sp * cr + sy * sr), cy * sr - sy * sp * cr, cp * cr};
    const Vector scale = scriptValueAt<Vector>(actor, offsets::Brush::MainScale);
    // One zero factor leaves the whole scale at 1, because toModel and placedPlane divide by it.
    if (scale.x != 0 && scale.y != 0 && scale.z != 0)
        frame.scale = scale;
    return frame;
}

WorldPlane placedPlane(const BspModel& model, const BrushFrame& frame, int32_t node) {
    const Plane& plane = model.nodes[static_cast<size_t>(node)].plane;
    // A normal scales inversely to the surface: under scale (2, 1, 1) the normal (0.6, 0.8, 0)
    // becomes (0.3, 0.8, 0), still perpendicular to the stretched plane.
    const double nx = plane.x / static_cast<double>(frame.scale.x);
    const double ny = plane.y / static_cast<double>(frame.scale.y);
    const double nz = plane.z / static_cast<double>(frame.scale.z);
    const Vector& ax = frame.xAxis;
    const Vector& ay = frame.yAxis;
    const Vector& az = frame.zAxis;
    WorldPlane out{nx * ax.x + ny * ay.x + nz * az.x, nx * ax.y + ny * ay.y + nz * az.y,
                   nx * ax.z + ny * ay.z + nz * az.z, 0};
    const double lengthSquared = out.x * out.x + out.y * out.y + out.z * out.z;
    if (lengthSquared < 1e-8)
        return {};
    const double length = std::sqrt(lengthSquared);
    out.x /= length;
    out.y /= length;
    out.z /= length;
    // Scale, pivot and location all shift the plane, so w is measured again from a point known to
    // lie on it.
    const Vector on = frame.toWorld({plane.x * plane.w, plane.y * plane.w, plane.z * plane.w});
    out.w = out.x * on.x + out.y * on.y + out.z * on.z;
    return out;
}

} // namespace hv
