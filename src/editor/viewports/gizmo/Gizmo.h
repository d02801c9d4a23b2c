#pragma once

#include "core/Vector.h"

#include <imgui.h>

#include <array>
#include <cstdint>

namespace hv::editor::gizmo {

// The handles a manipulation offers; any combination may be asked for.
enum Operation : uint32_t {
    TranslateX = 1u << 0,
    TranslateY = 1u << 1,
    TranslateZ = 1u << 2,
    RotateX = 1u << 3,
    RotateY = 1u << 4,
    RotateZ = 1u << 5,
    RotateScreen = 1u << 6,
    ScaleX = 1u << 7,
    ScaleY = 1u << 8,
    ScaleZ = 1u << 9,
    Translate = TranslateX | TranslateY | TranslateZ,
    Rotate = RotateX | RotateY | RotateZ | RotateScreen,
    Scale = ScaleX | ScaleY | ScaleZ,
};

// Whether the axis handles follow the world's axes or the object's own rows.
enum class Orientation { Local, World };

// 16 floats, column-major: for an object its rows X, Y and Z axes and then its origin, the last column
// (0, 0, 0, 1); for a camera the view and projection matrices of cameraAxes.
using Matrix = std::array<float, 16>;

// The left mouse button as one manipulation sees it: where the pointer is, whether the button went down
// in this frame, whether it is held, and whether the pane may take the pointer at all (nothing lies over it).
struct Pointer {
    ImVec2 position{0.0f, 0.0f};
    bool pressed = false;
    bool down = false;
    bool allowed = true;
};

// The GUI's pointer for the current window.
Pointer pointerFromGui();

// The transform gizmo of the perspective pane, drawn with the GUI's draw lists: arrows along the axes to
// move, rings about them (and one facing the camera) to turn, and boxed axes to stretch. One drag runs
// from the press on a handle to the release; every frame of it rebuilds the object matrix from the one
// the drag started with, so a drag never drifts.
class Gizmo {
public:
    // Once per frame before manipulate: where to draw (none draws nothing) and the pane's rectangle.
    void beginFrame(ImDrawList* drawList, const ImVec2& origin, const ImVec2& size);
    // Hit-tests and draws the handles of the operations for the object matrix and drags them; true when
    // the matrix was changed. The snap, when above zero, is the step of a move in world units, of a turn
    // in degrees and of a stretch as a factor.
    bool manipulate(const Matrix& view, const Matrix& projection, uint32_t operations,
                    Orientation orientation, Matrix& object, float snap, const Pointer& pointer);

    // A drag is under way.
    bool isUsing() const { return using_; }
    // The pointer is over a handle, or a drag is under way.
    bool isOver() const { return over_ || using_; }

    struct Frame;

private:
    // A handle is its kind's first index plus the axis: moves 0..2, turns 3..5, stretches 6..8 and the
    // ring facing the camera 9; -1 for none.
    int32_t hitTest(const Frame& frame, uint32_t operations, const ImVec2& mouse) const;
    void startDrag(const Frame& frame, int32_t handle, const Matrix& object, const ImVec2& mouse);
    Matrix dragged(const Frame& frame, float snap, const ImVec2& mouse) const;
    void draw(const Frame& frame, uint32_t operations, int32_t highlighted) const;

    ImDrawList* drawList_ = nullptr;
    ImVec2 origin_{0.0f, 0.0f};
    ImVec2 size_{0.0f, 0.0f};
    bool over_ = false;
    bool using_ = false;
    int32_t activeHandle_ = -1;
    Matrix startMatrix_{};
    Vector axis_;                 // the line or the turning axis of the drag, fixed when it starts
    float startParameter_ = 0.0f; // where the pointer ray passed the axis line
    Vector startArm_;             // from the centre to where the pointer ray met the turning plane
    float startLength_ = 1.0f;    // the handle's world length when the drag started
};

} // namespace hv::editor::gizmo
