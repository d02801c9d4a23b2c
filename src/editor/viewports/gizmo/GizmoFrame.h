#pragma once

#include "editor/viewports/gizmo/Gizmo.h"

#include <array>
#include <functional>
#include <optional>

namespace hv::editor::gizmo {

// Handles: a kind's first index plus the axis.
inline constexpr int32_t noHandle = -1;
inline constexpr int32_t translateHandle = 0;
inline constexpr int32_t rotateHandle = 3;
inline constexpr int32_t scaleHandle = 6;
inline constexpr int32_t screenHandle = 9;
// The pointer takes a handle within this many pixels.
inline constexpr float hitPixels = 8.0f;
// Arrows and stretch handles leave the middle to the pane, so that a click on the object itself still
// picks it.
inline constexpr float clearCentrePixels = 12.0f;
// Points of a turning ring.
inline constexpr int ringSegments = 48;
// The ring facing the camera lies outside the axis rings.
inline constexpr float screenRingScale = 1.2f;

// One frame's view of the gizmo: the camera, the object's centre on the screen and the handles' length.
struct Gizmo::Frame {
    Frame(const Matrix& view, const Matrix& projection, const Matrix& object, Orientation orientation,
          const ImVec2& origin, const ImVec2& size);

    // A world point in pane pixels; false for a point at or behind the camera.
    bool project(const Vector& p, ImVec2& pixel) const;
    // The unit direction of the ray from the eye through a pixel.
    Vector ray(const ImVec2& pixel) const;

    Matrix projection;
    std::array<Vector, 3> viewRows; // the camera's right, up and backward directions
    Vector eye;
    ImVec2 origin;
    ImVec2 size;
    Vector centre;
    ImVec2 centrePixel{0.0f, 0.0f};
    bool visible = false;
    float handleWorld = 0.0f; // a handle's length in world units
    float handlePixels = 0.0f;
    std::array<Vector, 3> axes;
};

// The row of an object matrix (0..2 the axes, 3 the origin).
Vector matrixRow(const Matrix& m, int row);
void setMatrixRow(Matrix& m, int row, const Vector& v);

// Where along the line through `point` with unit direction `axis` the ray passes closest; none when the
// two are parallel.
std::optional<float> lineParameter(const Vector& point, const Vector& axis, const Vector& eye,
                                   const Vector& ray);
// Where the ray meets the plane through `point` with unit normal `normal`; none when it runs along the plane
// or the plane lies behind the eye.
std::optional<Vector> planeHit(const Vector& point, const Vector& normal, const Vector& eye,
                               const Vector& ray);
// v turned about the unit axis by the angle (radians), right-handed.
Vector rotateAbout(const Vector& v, const Vector& axis, float angle);
// Two unit vectors perpendicular to the unit axis and to each other.
std::array<Vector, 2> ringBasis(const Vector& axis);
// The ring about the axis as screen segments: `segment(from, to)` for each piece whose two ends project.
void forEachRingSegment(const Gizmo::Frame& frame, const Vector& axis,
                        const std::function<void(const ImVec2& from, const ImVec2& to)>& segment);

} // namespace hv::editor::gizmo
