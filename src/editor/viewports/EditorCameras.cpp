/*
 * Does the maths of the perspective and orthographic views on plain state passed in by the caller.
 * For drawing, a world point goes through toCameraSpace, a segment's ends then through
 * clipToNearPlane, and the result through projectToScreen. pickRay runs that mapping backwards
 * from a pixel and shares focalLength with it, so a change to one must be matched in the other.
 * The remaining functions build matrices or change a camera or view in place from mouse, wheel and
 * key input.
 */
#include "editor/viewports/EditorCameras.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv::editor {

std::array<OrthoView, 3> defaultOrthoViews() {
    // Z carries the sign -1 so that greater heights lie further up the screen. At zoom 0.08 a
    // 1000-unit edge covers 80 pixels.
    return {OrthoView{"Top", 0, 1, 1.0f, {0.0f, 0.0f}, 0.08f},
            OrthoView{"Front", 0, 2, -1.0f, {0.0f, 0.0f}, 0.08f},
            OrthoView{"Side", 1, 2, -1.0f, {0.0f, 0.0f}, 0.08f}};
}

CameraPoint toCameraSpace(const PerspectiveCamera& camera, const Vector& p) {
    const RotatorAxes axes = rotatorAxes(camera.rotation);
    const Vector d{p.x - camera.location.x, p.y - camera.location.y, p.z - camera.location.z};
    // The rotator's x axis points forward, y right and z up, while CameraPoint lists right, up,
    // depth; hence the order y, z, x.
    return {dotProduct(axes.y, d), dotProduct(axes.z, d), dotProduct(axes.x, d)};
}

float focalLength(const PerspectiveCamera& camera, const ImVec2& size) {
    // Dividing by 360 rather than 180 gives half the angle in radians. At 90 degrees t is 1, so an
    // 800-pixel pane has a focal length of 400.
    const float t = std::tan(std::numbers::pi_v<float> * camera.fov / 360.0f);
    return 0.5f * size.x / t;
}

ImVec2 projectToScreen(const PerspectiveCamera& camera, const CameraPoint& c, const ImVec2& origin,
                       const ImVec2& size) {
    const float f = focalLength(camera, size);
    // Screen y grows downwards, so up is subtracted. The depth must not be zero, which clipping
    // beforehand ensures.
    return {origin.x + 0.5f * size.x + f * (c.right / c.depth),
            origin.y + 0.5f * size.y - f * (c.up / c.depth)};
}

Vector pickRay(const PerspectiveCamera& camera, const ImVec2& mouse, const ImVec2& origin,
               const ImVec2& size) {
    const float f = focalLength(camera, size);
    const float sx = (mouse.x - origin.x - 0.5f * size.x) / f;
    // Undoes projectToScreen for a point at depth 1, including its flipped y; the ray is then
    // forward plus sx times right plus sy times up.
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

CameraMatrices cameraAxes(const PerspectiveCamera& camera, const ImVec2& size) {
    // The angles wrap as unsigned 16-bit values, so a negative pitch is the same turn as its complement.
    constexpr float unit = 2.0f * std::numbers::pi_v<float> / 65536.0f;
    const auto angle = [](int32_t v) { return static_cast<float>(static_cast<uint16_t>(v)) * unit; };
    const float p = angle(camera.rotation.pitch);
    const float y = angle(camera.rotation.yaw);
    const float r = angle(camera.rotation.roll);
    const float cp = std::cos(p), sp = std::sin(p), cy = std::cos(y), sy = std::sin(y);
    const float cr = std::cos(r), sr = std::sin(r);
    const Vector forward{cp * cy, cp * sy, sp};
    const Vector right{cy * sp * sr - sy * cr, sy * sp * sr + cy * cr, -cp * sr};
    const Vector up{-(cy * sp * cr + sy * sr), cy * sr - sy * sp * cr, cp * cr};
    const Vector back{-forward.x, -forward.y, -forward.z};

    CameraMatrices m;
    const Vector rows[3] = {right, up, back};
    for (int row = 0; row < 3; ++row) {
        // Element (row, column) sits at 4 * column + row, so each axis fills one row and the last
        // column holds the translation that brings the camera to the origin.
        m.view[static_cast<size_t>(row)] = rows[row].x;
        m.view[static_cast<size_t>(4 + row)] = rows[row].y;
        m.view[static_cast<size_t>(8 + row)] = rows[row].z;
        m.view[static_cast<size_t>(12 + row)] = -dotProduct(rows[row], camera.location);
    }
    m.view[15] = 1.0f;

    const float f = 1.0f / std::tan(std::numbers::pi_v<float> * camera.fov / 360.0f);
    m.projection[0] = f;
    // The width sets both scales: at 90 degrees an 800 by 400 pane gets 1 across and 2 up. A pane
    // of zero height avoids the division.
    m.projection[5] = size.y != 0.0f ? f * size.x / size.y : f;
    // At depth 4 these terms give z = 4.00048828125 - 8.00048828125 = -4 with w = 4, which is -1
    // after the divide, the near limit of GL's depth range.
    m.projection[10] = -1.0001220703125f;
    m.projection[11] = -1.0f;
    m.projection[14] = -8.00048828125f;
    return m;
}

bool clipToNearPlane(CameraPoint& a, CameraPoint& b) {
    const bool aInFront = a.depth > nearPlaneDepth;
    const bool bInFront = b.depth > nearPlaneDepth;
    if (!aInFront && !bInFront)
        return false;
    if (aInFront && bInFront)
        return true;
    // The ends lie on different sides of the plane, so the divisor is not zero. Depths -1 and 3
    // give s = 2 / 4, the midpoint.
    const float s = (nearPlaneDepth - a.depth) / (b.depth - a.depth);
    const CameraPoint cut{a.right + (b.right - a.right) * s, a.up + (b.up - a.up) * s, nearPlaneDepth};
    (aInFront ? b : a) = cut;
    return true;
}

namespace {

// The sign of the wheel alone counts, so a fast scroll is still one step. As 1.25 * 0.8 is 1, a
// step up and one down cancel unless a limit intervened.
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
    // The subtraction runs in 64 bits so it cannot overflow before the clamp. A quarter turn is
    // 16384, so the limit stops just short of looking straight up or down.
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
    // Scaling by elapsed time makes the distance independent of the frame rate: 800 units per
    // second over 0.016 seconds is 12.8 units.
    const float k = camera.speed * seconds;
    camera.location = {camera.location.x + m.x * k, camera.location.y + m.y * k, camera.location.z + m.z * k};
}

void wheelOrthoZoom(OrthoView& view, float wheel) {
    view.zoom = wheelScaled(view.zoom, wheel, 0.002f, 8.0f);
}

void panOrthoView(OrthoView& view, float deltaX, float deltaY) {
    // Dividing by the zoom turns pixels into world units: at 0.08, dragging 8 pixels right moves
    // the centre by -100.
    view.centre[0] -= deltaX / view.zoom;
    view.centre[1] -= deltaY / view.zoom * view.verticalSign;
}

} // namespace hv::editor
