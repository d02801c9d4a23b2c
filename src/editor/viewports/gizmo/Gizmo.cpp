/*
 * Finds the gizmo handle under the pointer and turns a drag on it into a changed object matrix.
 * beginFrame supplies the draw list and the pane rectangle that manipulate works with, so it has
 * to come first in a frame. A press stores the object's matrix, the handle's axis and the point
 * grabbed; until the release, each result is computed afresh from those and the current pointer.
 * Rounding therefore doesn't build up from frame to frame, and snapping counts from the start of
 * the drag.
 */
#include "editor/viewports/gizmo/GizmoFrame.h"

#include "core/VectorMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hv::editor::gizmo {

namespace {

float pixelDistance(const ImVec2& a, const ImVec2& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects the point onto the segment and clamps to its ends. For p (3, 4) and a segment from (0,
// 0) to (10, 0), t is 0.3 and the distance 4; a segment of no length is measured as its first
// point.
float segmentDistance(const ImVec2& p, const ImVec2& a, const ImVec2& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    const float t = lengthSquared > 0.0f
                        ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0f, 1.0f)
                        : 0.0f;
    return pixelDistance(p, {a.x + t * dx, a.y + t * dy});
}

// The pixel distance from the pointer to the ring about the axis; a large value when none of it shows.
float ringDistance(const Gizmo::Frame& frame, const Vector& axis, const ImVec2& mouse) {
    float nearest = 1e30f;
    forEachRingSegment(frame, axis, [&](const ImVec2& from, const ImVec2& to) {
        nearest = std::min(nearest, segmentDistance(mouse, from, to));
    });
    return nearest;
}

// The X, Y and Z bits of an operation are adjacent, so shifting the X bit by the axis number
// reaches the other two.
bool wants(uint32_t operations, uint32_t first, int axis) {
    return (operations & (first << axis)) != 0;
}

// A step of 5 takes 17 to 15; a step of 0 turns snapping off.
float snapped(float value, float step) {
    return step > 0.0f ? std::round(value / step) * step : value;
}

} // namespace

Pointer pointerFromGui() {
    Pointer pointer;
    pointer.position = ImGui::GetIO().MousePos;
    pointer.pressed = ImGui::IsMouseClicked(ImGuiMouseButton_Left, false);
    pointer.down = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    pointer.allowed = ImGui::IsWindowHovered();
    return pointer;
}

void Gizmo::beginFrame(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size) {
    drawList_ = drawList;
    origin_ = origin;
    size_ = size;
    over_ = false;
}

bool Gizmo::manipulate(const Matrix& view, const Matrix& projection, uint32_t operations,
                       Orientation orientation, Matrix& object, float snap, const Pointer& pointer) {
    over_ = false;
    // Handled before anything else, so the frame of the release leaves the object alone and goes
    // on to a plain hover test.
    if (using_ && !pointer.down) {
        using_ = false;
        activeHandle_ = noHandle;
    }
    // During a drag the frame is built from the start matrix, which keeps the centre and axes the
    // pointer is measured against from moving along with the object.
    const Frame frame(view, projection, using_ ? startMatrix_ : object, orientation, origin_, size_);
    if (!frame.visible)
        return false;
    if (using_) {
        const Matrix moved = dragged(frame, snap, pointer.position);
        const bool changed = moved != object;
        object = moved;
        // A second frame from the new matrix, so the handles are drawn where the object now is.
        draw(Frame(view, projection, object, orientation, origin_, size_), operations, activeHandle_);
        return changed;
    }
    const int32_t hit = pointer.allowed ? hitTest(frame, operations, pointer.position) : noHandle;
    over_ = hit != noHandle;
    if (over_ && pointer.pressed)
        startDrag(frame, hit, object, pointer.position);
    draw(frame, operations, hit);
    return false;
}

int32_t Gizmo::hitTest(const Frame& frame, uint32_t operations, const ImVec2& mouse) const {
    int32_t best = noHandle;
    // Starting at hitPixels makes it the reach of a handle; on equal distances the handle tested
    // first wins.
    float bestDistance = hitPixels;
    const auto consider = [&](int32_t handle, float distance) {
        if (distance < bestDistance) {
            best = handle;
            bestDistance = distance;
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        const Vector& direction = frame.axes[static_cast<size_t>(axis)];
        ImVec2 end;
        const bool shown = frame.project(frame.centre + direction * frame.handleWorld, end);
        // An axis pointing at the camera has no length to take hold of.
        const bool usable = shown && pixelDistance(end, frame.centrePixel) > 0.1f * frame.handlePixels &&
                            pixelDistance(mouse, frame.centrePixel) >= clearCentrePixels;
        if (usable && wants(operations, TranslateX, axis))
            consider(translateHandle + axis, segmentDistance(mouse, frame.centrePixel, end));
        if (usable && wants(operations, ScaleX, axis))
            consider(scaleHandle + axis, segmentDistance(mouse, frame.centrePixel, end));
        // Rings skip the usable test: an axis pointing at the camera is too short to grab, but its
        // ring then faces the viewer.
        if (wants(operations, RotateX, axis))
            consider(rotateHandle + axis, ringDistance(frame, direction, mouse));
    }
    if ((operations & RotateScreen) != 0)
        consider(screenHandle,
                 std::fabs(pixelDistance(mouse, frame.centrePixel) - screenRingScale * frame.handlePixels));
    return best;
}

// Fixes the drag's axis and the grabbed point. The range tests here and in dragged rely on the
// handle numbers running translate, rotate, scale, screen.
void Gizmo::startDrag(const Frame& frame, int32_t handle, const Matrix& object, const ImVec2& mouse) {
    const Vector ray = frame.ray(mouse);
    if (handle >= rotateHandle && handle < scaleHandle)
        axis_ = frame.axes[static_cast<size_t>(handle - rotateHandle)];
    else if (handle == screenHandle)
        axis_ = unitVector(frame.centre - frame.eye);
    else
        axis_ = frame.axes[static_cast<size_t>(handle % 3)];

    if ((handle >= rotateHandle && handle < scaleHandle) || handle == screenHandle) {
        const std::optional<Vector> hit = planeHit(frame.centre, axis_, frame.eye, ray);
        // Without a hit the function leaves before using_ is set, so no drag begins.
        if (!hit)
            return;
        startArm_ = *hit - frame.centre;
    } else {
        const std::optional<float> parameter = lineParameter(frame.centre, axis_, frame.eye, ray);
        if (!parameter)
            return;
        startParameter_ = *parameter;
    }
    startLength_ = frame.handleWorld;
    startMatrix_ = object;
    activeHandle_ = handle;
    using_ = true;
}

Matrix Gizmo::dragged(const Frame& frame, float snap, const ImVec2& mouse) const {
    Matrix m = startMatrix_;
    const Vector ray = frame.ray(mouse);
    const Vector centre = matrixRow(startMatrix_, 3);
    if (activeHandle_ < rotateHandle || (activeHandle_ >= scaleHandle && activeHandle_ < screenHandle)) {
        const std::optional<float> parameter = lineParameter(centre, axis_, frame.eye, ray);
        // With no solution for this pointer position, the start matrix is returned and the object
        // shows where the drag began.
        if (!parameter)
            return m;
        const float moved = *parameter - startParameter_;
        if (activeHandle_ < rotateHandle) {
            setMatrixRow(m, 3, centre + axis_ * snapped(moved, snap));
        } else {
            // Pulling the handle's end out by its own length doubles the axis.
            const float ratio = std::max(0.001f, snapped((startLength_ + moved) / startLength_, snap));
            // With a start length of 50, pulling out by 25 gives a ratio of 1.5. The 0.001 floor
            // stops the axis from collapsing or flipping when the handle is pushed through the
            // centre.
            const int row = activeHandle_ - scaleHandle;
            setMatrixRow(m, row, matrixRow(startMatrix_, row) * ratio);
        }
        return m;
    }
    const std::optional<Vector> hit = planeHit(centre, axis_, frame.eye, ray);
    if (!hit)
        return m;
    const Vector arm = *hit - centre;
    // The signed angle from the grabbed arm to the present one, in −180 to 180 degrees; the arms'
    // lengths cancel out. A turn of 200 degrees reads as −160, which is the same orientation.
    float angle = std::atan2(dotProduct(crossProduct(startArm_, arm), axis_), dotProduct(startArm_, arm));
    if (snap > 0.0f) {
        constexpr float degrees = 180.0f / std::numbers::pi_v<float>;
        angle = snapped(angle * degrees, snap) / degrees;
    }
    // The fourth row is left out, so the object turns about its own location.
    for (int row = 0; row < 3; ++row)
        setMatrixRow(m, row, rotateAbout(matrixRow(startMatrix_, row), axis_, angle));
    return m;
}

} // namespace hv::editor::gizmo
