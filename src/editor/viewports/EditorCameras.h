#pragma once

#include "core/Vector.h"

#include <imgui.h>

#include <array>
#include <string>

namespace hv::editor {

// The editor's perspective camera.
struct PerspectiveCamera {
    Vector location;
    Rotator rotation;
    float fov = 90.0f;    // horizontal field of view, degrees
    float speed = 800.0f; // fly speed, world units per second; 32..8192
};

// One orthographic view: which world axes run across and down the canvas, where its centre lies and how
// many pixels one world unit takes.
struct OrthoView {
    std::string name;
    int32_t horizontalAxis = 0;
    int32_t verticalAxis = 1;
    float verticalSign = 1.0f; // +1: the vertical axis grows downwards on screen
    std::array<float, 2> centre{0.0f, 0.0f};
    float zoom = 0.08f;
};

// Top, Front and Side, by pane kind 0..2.
std::array<OrthoView, 3> defaultOrthoViews();

// A point in camera space: along the camera's right and up axes and its depth ahead.
struct CameraPoint {
    float right = 0.0f;
    float up = 0.0f;
    float depth = 0.0f;
};

// Nearer than this is behind the near plane.
inline constexpr float nearPlaneDepth = 1.0f;

CameraPoint toCameraSpace(const PerspectiveCamera& camera, const Vector& p);
// The focal length in pixels, from the pane width for both axes (square pixels, horizontal fov).
float focalLength(const PerspectiveCamera& camera, const ImVec2& size);
ImVec2 projectToScreen(const PerspectiveCamera& camera, const CameraPoint& c, const ImVec2& origin,
                       const ImVec2& size);
// The unit direction through the pixel, or zero.
Vector pickRay(const PerspectiveCamera& camera, const ImVec2& mouse, const ImVec2& origin,
               const ImVec2& size);

// The camera as a view and a projection matrix for a pane of the size, 16 floats each, column-major: view
// space looks down -Z with X right and Y up; the projection's near plane is at 4 and its far plane at 65536.
struct CameraMatrices {
    std::array<float, 16> view{};
    std::array<float, 16> projection{};
};
CameraMatrices cameraAxes(const PerspectiveCamera& camera, const ImVec2& size);

// A segment's ends cut to what lies in front of the near plane: false when neither end does; else an end
// behind it moves, in camera space, to the point of the segment at depth 1.
bool clipToNearPlane(CameraPoint& a, CameraPoint& b);

// World points onto one orthographic canvas, with the view's axes and offsets resolved once: the panes
// project every level edge each frame.
class OrthoProjection {
public:
    OrthoProjection(const OrthoView& view, const ImVec2& origin, const ImVec2& size)
        : horizontal(axisMember(view.horizontalAxis)), vertical(axisMember(view.verticalAxis)),
          centreX(origin.x + 0.5f * size.x), centreY(origin.y + 0.5f * size.y), viewX(view.centre[0]),
          viewY(view.centre[1]), zoom(view.zoom), sign(view.verticalSign) {}

    ImVec2 operator()(const Vector& p) const {
        return {centreX + (p.*horizontal - viewX) * zoom, centreY + (p.*vertical - viewY) * zoom * sign};
    }

private:
    // An axis index out of 0..2 counts as the nearest one.
    static float Vector::*axisMember(int32_t axis) {
        return axis <= 0 ? &Vector::x : axis == 1 ? &Vector::y : &Vector::z;
    }

    float Vector::*horizontal;
    float Vector::*vertical;
    float centreX, centreY, viewX, viewY, zoom, sign;
};

inline ImVec2 orthoToScreen(const OrthoView& view, const Vector& p, const ImVec2& origin, const ImVec2& size) {
    return OrthoProjection(view, origin, size)(p);
}

// Flight of the perspective camera, each step run by its pane. The wheel scales the speed (×1.25 up, ×0.8
// down, within 32..8192) and never moves the camera.
void wheelCameraSpeed(PerspectiveCamera& camera, float wheel);
// A right-button drag: 40 units per pixel, pitch held to ±16000, yaw not wrapped.
void turnCamera(PerspectiveCamera& camera, float deltaX, float deltaY);

// Which of the flight keys are held.
struct FlightKeys {
    bool forward = false; // W
    bool back = false;    // S
    bool right = false;   // D
    bool left = false;    // A
    bool up = false;      // E
    bool down = false;    // Q
};
// The held keys summed, not normalised, along the pitched camera axes and world Z, times speed and time.
void flyCamera(PerspectiveCamera& camera, const FlightKeys& keys, float seconds);

// The wheel zooms about the centre (×1.25 up, ×0.8 down, within 0.002..8); a drag pans so the world
// follows the mouse.
void wheelOrthoZoom(OrthoView& view, float wheel);
void panOrthoView(OrthoView& view, float deltaX, float deltaY);

} // namespace hv::editor
