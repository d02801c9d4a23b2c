// Picking in the perspective pane: actors by their collision cylinders, surfaces by their node polygons.
#include "editor/level/Document.h"
#include "editor/viewports/NodeCorners.h"
#include "editor/viewports/Viewports.h"

#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/VectorMath.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::editor {

namespace {

// Collision radius and half height below this still pick as this.
constexpr float minimumPickExtent = 8.0f;
constexpr float noHit = 1e9f;
// How far outside an edge a hit point may lie and still count as inside the polygon.
constexpr float insideTolerance = -0.01f;

} // namespace

// Only the cylinder's wall is tested, not its end caps.
UObject* Viewports::pickActor(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) const {
    const Vector d = pickRay(mouse, origin, size);
    const Vector eye = camera_.location;
    float best = noHit;
    UObject* candidate = nullptr;
    const float l = d.x * d.x + d.y * d.y;
    if (l < 1e-6f)
        return nullptr; // a vertical ray meets no wall
    for (UObject* actor : document_.actors()) {
        if (!actor || actor->isA(Name("Brush")) || actor->isA(Name("ZoneInfo")) ||
            scriptValueAt<uint32_t>(*actor, offsets::Actor::bHiddenEd) != 0)
            continue;
        const float r = std::max(minimumPickExtent, scriptValueAt<float>(*actor, offsets::Actor::CollisionRadius));
        const float hh = std::max(minimumPickExtent, scriptValueAt<float>(*actor, offsets::Actor::CollisionHeight));
        const Vector location = scriptValueAt<Vector>(*actor, offsets::Actor::Location);
        const float qx = location.x - eye.x;
        const float qy = location.y - eye.y;
        const float b = d.x * qx + d.y * qy;
        const float disc = b * b - (qx * qx + qy * qy - r * r) * l;
        if (disc < 0.0f)
            continue;
        float t = (b - std::sqrt(disc)) / l;
        if (t < 0.0f)
            t = (b + std::sqrt(disc)) / l;
        if (t < 0.0f || t >= best)
            continue;
        const float z = eye.z + d.z * t;
        if (z < location.z - hh || z > location.z + hh)
            continue;
        best = t;
        candidate = actor;
    }
    return candidate;
}

int32_t Viewports::pickSurface(const Vector& d) const {
    const UModel* model = document_.level() ? document_.level()->model : nullptr;
    if (model == nullptr)
        return -1;
    const Vector eye = camera_.location;
    float best = noHit;
    int32_t result = -1;
    for (const BspNode& node : model->nodes) {
        if (node.vertexCount <= 2 || node.surf < 0)
            continue;
        const Vector n{node.plane.x, node.plane.y, node.plane.z};
        const float e = dotProduct(n, d);
        if (!(e < 0.0f))
            continue; // the plane faces away from the camera
        const float t = (node.plane.w - dotProduct(n, eye)) / e;
        if (!(t > 0.0f && t < best))
            continue;
        const Vector h = eye + d * t;
        bool inside = true;
        for (uint32_t i = 0; i < node.vertexCount && inside; ++i) {
            const int32_t a = nodeCornerPoint(*model, node, i);
            const int32_t b = nodeCornerPoint(*model, node, i + 1);
            if (a < 0 || b < 0) {
                inside = false; // a node reaching outside the model is never hit
                break;
            }
            const Vector& vi = model->points[static_cast<size_t>(a)];
            const Vector& vj = model->points[static_cast<size_t>(b)];
            inside = dotProduct(crossProduct(vj - vi, h - vi), n) >= insideTolerance;
        }
        if (inside) {
            best = t;
            result = node.surf;
        }
    }
    return result;
}

} // namespace hv::editor
