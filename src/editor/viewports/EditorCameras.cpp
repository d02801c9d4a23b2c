#include "editor/viewports/EditorCameras.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv::editor {

std::array<OrthoView, 3> defaultOrthoViews() {
    return {OrthoView{"Top", 0, 1, 1.0f, {0.0f, 0.0f}, 0.08f},
            OrthoView{"Front", 0, 2, -1.0f, {0.0f, 0.0f}, 0.08f},
            OrthoView{"Side", 1, 2, -1.0f, {0.0f, 0.0f}, 0.08f}};
}

CameraPoint toCameraSpace(const PerspectiveCamera& camera, const Vector& p) {
    const RotatorAxes axes = rotatorAxes(camera.rotation);
    const Vector d{p.x - camera.location.x, p.y - camera.location.y, p.z - camera.location.z};
    return {dotProduct(axes.y, d), dotProduct(axes.z, d), dotProduct(axes.x, d)};
}

float focalLength(const PerspectiveCamera& camera, const ImVec2& size) {
    const float t = std::tan(std::numbers::pi_v<float> * camera.fov / 360.0f);
    return 0.5f * size.x / t;
}

ImVec2 projectToScreen(const PerspectiveCamera& camera, const CameraPoint& c, const ImVec2& origin,
                       const ImVec2& size) {
    const float f = focalLength(camera, size);
    return {origin.x + 0.5f * size.x + f * (c.right / c.depth),
            origin.y + 0.5f * size.y - f * (c.up / c.depth)};
}

Vector pickRay(const PerspectiveCamera& camera, const ImVec2& mouse, const ImVec2& origin,
               const ImVec2& size) {
    const float f = focalLength(camera, size);
    const float sx = (mouse.x - origin.x - 0.5f * size.x) / f;
    const float sy = -(mouse.y - origin.y - 0.5f * size.y) / f;
    const RotatorAxes axes = rotatorAxes(camera.rotation);
    const Vector d{axes.x.x + sx * axes.y.x + sy * axes.z.x, axes.x.y + sx * axes.y.y + sy * axes.z.y,
                   axes.x.z + sx * axes.y.z + sy * axes.z.z};
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    if (squared < 1e-8f)
        return {};
    const float length = std::sqrt(squared);
    return {d.x / length, d.y / length, d.z / length};
}

bool clipToNearPlane(CameraPoint& a, CameraPoint& b) {
    const bool aInFront = a.depth > nearPlaneDepth;
    const bool bInFront = b.depth > nearPlaneDepth;
    if (!aInFront && !bInFront)
        return false;
    if (aInFront && bInFront)
        return true;
    const float s = (nearPlaneDepth - a.depth) / (b.depth - a.depth);
    const CameraPoint cut{a.right + (b.right - a.right) * s, a.up + (b.up - a.up) * s, nearPlaneDepth};
    (aInFront ? b : a) = cut;
    return true;
}

namespace {

float wheelScaled(float value, float wheel, float low, float high) {
    if (wheel == 0.0f)
        return value;
    return std::clamp(value * (wheel > 0.0f ? 1.25f : 0.8f), low, high);
}

} // namespace

void wheelCameraSpeed(PerspectiveCamera& camera, float wheel) {
    camera.speed = wheelScaled(camera.speed, wheel, 32.0f, 8192.0f);
}

void turnCamera(PerspectiveCamera& camera, float deltaX, float deltaY) {
    // Yaw keeps growing and wraps like the rotator sums; only its low 16 bits are ever drawn.
    camera.rotation.yaw = static_cast<int32_t>(static_cast<uint32_t>(camera.rotation.yaw) +
                                               static_cast<uint32_t>(floatToIntWrapped(deltaX * 40.0f)));
    const int64_t pitch = int64_t{camera.rotation.pitch} - floatToInt(deltaY * 40.0f);
    camera.rotation.pitch = static_cast<int32_t>(std::clamp<int64_t>(pitch, -16000, 16000));
}

void flyCamera(PerspectiveCamera& camera, const FlightKeys& keys, float seconds) {
    const RotatorAxes axes = rotatorAxes(camera.rotation);
    Vector m;
    auto add = [&m](const Vector& v, float sign) {
        m = {m.x + sign * v.x, m.y + sign * v.y, m.z + sign * v.z};
    };
    if (keys.forward)
        add(axes.x, 1.0f);
    if (keys.back)
        add(axes.x, -1.0f);
    if (keys.right)
        add(axes.y, 1.0f);
    if (keys.left)
        add(axes.y, -1.0f);
    if (keys.up)
        add({0.0f, 0.0f, 1.0f}, 1.0f);
    if (keys.down)
        add({0.0f, 0.0f, 1.0f}, -1.0f);
    const float k = camera.speed * seconds;
    camera.location = {camera.location.x + m.x * k, camera.location.y + m.y * k, camera.location.z + m.z * k};
}

void wheelOrthoZoom(OrthoView& view, float wheel) {
    view.zoom = wheelScaled(view.zoom, wheel, 0.002f, 8.0f);
}

void panOrthoView(OrthoView& view, float deltaX, float deltaY) {
    view.centre[0] -= deltaX / view.zoom;
    view.centre[1] -= deltaY / view.zoom * view.verticalSign;
}

} // namespace hv::editor
