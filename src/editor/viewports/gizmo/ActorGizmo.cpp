// The transform gizmo over the selected actors in the perspective pane: one undo step per drag, the move
// snapped to the grid, the turn to the rotation grid, and what the drag did shown beside the mouse.
#include "editor/brushtools/BrushTools.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"
#include "editor/widgets/HintLabel.h"
#include "editor/widgets/IconFont.h"

#include "brush/BrushActor.h"
#include "brush/BrushFrame.h"
#include "brush/EditorGrid.h"
#include "brush/GridSnap.h"
#include "brush/ViewMaths.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/VectorMath.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cmath>

namespace hv::editor {

namespace {

Vector locationOf(const UObject& actor) {
    return scriptValueAt<Vector>(actor, offsets::Actor::Location);
}

Rotator rotationOf(const UObject& actor) {
    return scriptValueAt<Rotator>(actor, offsets::Actor::Rotation);
}

// A brush stretches per axis by its main scale; any other actor by its one draw scale.
Vector scaleOf(const UObject& actor) {
    if (isBrushActor(actor))
        return brushScale(actor);
    const float s = scriptValueAt<float>(actor, offsets::Actor::DrawScale);
    return {s, s, s};
}

// Row-major, with the actor's location in the fourth row and the rest zero apart from the closing
// 1. Scales go in as absolute values, so a mirrored brush gives the same rows as an unmirrored one
// and the sign has to be kept by the code that writes the scale back.
gizmo::Matrix objectMatrix(const UObject& actor, const Vector& rowScale) {
    const RotatorAxes axes = rotatorAxes(rotationOf(actor));
    gizmo::Matrix m{};
    const Vector rows[4] = {axes.x * std::fabs(rowScale.x), axes.y * std::fabs(rowScale.y),
                            axes.z * std::fabs(rowScale.z), locationOf(actor)};
    for (size_t row = 0; row < 4; ++row) {
        m[row * 4] = rows[row].x;
        m[row * 4 + 1] = rows[row].y;
        m[row * 4 + 2] = rows[row].z;
    }
    m[15] = 1.0f;
    return m;
}

bool sameRotation(const Rotator& a, const Rotator& b) {
    return a.pitch == b.pitch && a.yaw == b.yaw && a.roll == b.roll;
}

Vector row(const gizmo::Matrix& m, size_t index) {
    return {m[index * 4], m[index * 4 + 1], m[index * 4 + 2]};
}

// How much an axis has grown: a row of length 3 built with scale 2 gives 1.5. The lower bound
// avoids a division by zero for an axis scaled to nothing.
float rowRatio(const gizmo::Matrix& m, size_t index, float built) {
    return vectorSize(row(m, index)) / std::max(0.0001f, std::fabs(built));
}

} // namespace

// Runs one frame of the gizmo and returns true when the mouse belongs to it, either dragging or
// hovering. The matrix is rebuilt from the primary selection each frame, handed to the gizmo to
// change, and the change is then written back to the actors.
bool Viewports::transformGizmo(const ImVec2& origin, const ImVec2& size) {
    UObject* primary = document_.selection().primary();
    const GizmoMode mode = brushTools_.gizmoMode();
    if (mode == GizmoMode::Off || primary == nullptr || size.x < 2.0f || size.y < 2.0f)
        return false;
    gizmo_.beginFrame(ImGui::GetWindowDrawList(), origin, size);
    const CameraMatrices camera = cameraAxes(camera_, size);

    uint32_t operations = gizmo::Translate;
    gizmo::Orientation orientation = gizmo::Orientation::World;
    // Stays 0 for moves and scales. Moves are snapped later, in applyGizmoMatrix, because there
    // the resulting location goes on the grid and not the distance dragged.
    float snap = 0.0f;
    if (mode == GizmoMode::Rotate) {
        operations = gizmo::Rotate;
        orientation = gizmo::Orientation::Local;
        const EditorGrid* grid = editorGrid();
        // Rotator units are 65536 to a full turn and the gizmo wants degrees: a yaw grid of 1024
        // gives 5.625. The yaw step serves all three axes.
        if (grid->rotationSnap)
            snap = static_cast<float>(grid->rotationGrid.yaw) * 360.0f / 65536.0f;
    } else if (mode == GizmoMode::Scale) {
        operations = gizmo::Scale;
        orientation = gizmo::Orientation::Local;
    }
    const Vector scale = scaleOf(*primary);
    // Only scaling needs the real scale in the rows; moving and turning use unit rows, so the
    // scale can't disturb them.
    gizmo::Matrix object = objectMatrix(*primary, mode == GizmoMode::Scale ? scale : Vector{1, 1, 1});
    const bool changed = gizmo_.manipulate(camera.view, camera.projection, operations, orientation, object,
                                           snap, gizmo::pointerFromGui());
    const bool inUse = gizmo_.isUsing();
    // The press that takes hold of a handle reports no change yet, so the start placement is
    // recorded and the transaction opened before the first edit reaches an actor.
    if (inUse && !gizmoDragging_)
        beginGizmoDrag();
    if (changed && gizmoDragging_)
        applyGizmoMatrix(object, scale);
    // Drawn after the matrix is applied, so the readout already includes this frame's movement.
    if (gizmoDragging_ && inUse) {
        const unsigned glyph = mode == GizmoMode::Rotate  ? rotateGlyph
                               : mode == GizmoMode::Scale ? scaleGlyph
                                                          : moveGlyph;
        drawHintLabel(iconLabel(iconGlyph(glyph).c_str(), gizmoReadout().c_str()));
        return true;
    }
    // On release the gizmo drops its handle inside manipulate, which makes this the first frame
    // where it is idle while the drag is still marked open.
    if (!inUse && gizmoDragging_)
        endGizmoDrag();
    return gizmo_.isOver();
}

void Viewports::beginGizmoDrag() {
    UObject* primary = document_.selection().primary();
    if (primary == nullptr)
        return;
    // The start placement is stored even when a transaction is already recording, since the
    // readout and the unchanged test in endGizmoDrag both measure from it.
    gizmoDragging_ = true;
    gizmoStartLocation_ = locationOf(*primary);
    gizmoStartRotation_ = rotationOf(*primary);
    gizmoStartScale_ = scaleOf(*primary);
    if (document_.history().isRecording())
        return;
    const GizmoMode mode = brushTools_.gizmoMode();
    const char* verb = mode == GizmoMode::Rotate ? "Rotate " : mode == GizmoMode::Scale ? "Scale " : "Move ";
    document_.history().begin(document_.level(), document_.selectedActors(), verb + primary->name.str());
}

// The matrix holds the absolute placement the drag has reached, while the actors already carry the
// earlier frames' edits. Each branch therefore works out the step still missing from the primary
// selection and applies that step to the selection, so repeated calls don't pile up.
void Viewports::applyGizmoMatrix(const gizmo::Matrix& matrix, const Vector& builtScale) {
    UObject* primary = document_.selection().primary();
    if (primary == nullptr)
        return;
    const GizmoMode mode = brushTools_.gizmoMode();
    Vector target = row(matrix, 3);
    if (mode == GizmoMode::Move)
        target = snapToGrid(target);
    // Every selected actor gets the primary's delta, so only the primary is sure to land on the
    // grid and the others keep their offsets from it. Turning and scaling leave the fourth row at
    // the drag's start location.
    moveSelection(target - locationOf(*primary));

    if (mode == GizmoMode::Scale) {
        // The ratios are against the scale read this frame, not the one at the start of the drag.
        // If earlier frames took an axis from 1 to 1.5 and the matrix now says 1.8, the ratio is
        // 1.2 and multiplying the current scale by it gives 1.8.
        const float rx = rowRatio(matrix, 0, builtScale.x);
        const float ry = rowRatio(matrix, 1, builtScale.y);
        const float rz = rowRatio(matrix, 2, builtScale.z);
        // Actors with one draw scale take the ratio that moved farthest from 1.
        float uniform = std::fabs(ry - 1.0f) > std::fabs(rx - 1.0f) ? ry : rx;
        // With ratios 1, 1.2 and 0.5 the choice is first 1.2, then 0.5, because 0.5 is farther
        // from 1 than 0.2.
        if (std::fabs(rz - 1.0f) > std::fabs(uniform - 1.0f))
            uniform = rz;
        for (UObject* actor : document_.selectedActors()) {
            if (isBrushActor(*actor)) {
                const Vector s = brushScale(*actor);
                setBrushScale(*actor, {s.x * rx, s.y * ry, s.z * rz});
                // The cached outline was made at the old scale; without this a selected brush
                // other than the primary would keep being drawn at its former size.
                brushEdgeCache_.erase(actor);
            } else {
                const float s = scriptValueAt<float>(*actor, offsets::Actor::DrawScale);
                setScriptValueAt(*actor, offsets::Actor::DrawScale, s * uniform);
            }
        }
    } else if (mode == GizmoMode::Rotate) {
        // The rows are brought back to unit length before they are read as a rotation, and the
        // selection is turned by the difference between the primary's present rotation and that
        // one.
        Coords frame;
        frame.xAxis = normalOrZero(row(matrix, 0));
        frame.yAxis = normalOrZero(row(matrix, 1));
        frame.zAxis = normalOrZero(row(matrix, 2));
        rotateSelection(rotatorDelta(rotationOf(*primary), rotatorFromAxes(frame)));
    }
}

void Viewports::endGizmoDrag() {
    // Cleared before the early return, so the drag ends even when no transaction is open.
    gizmoDragging_ = false;
    EditorHistory& history = document_.history();
    if (!history.isRecording())
        return;
    UObject* primary = document_.selection().primary();
    // A handle that was clicked but not moved, or dragged back to its exact start, leaves no undo
    // step. A selection that has become empty counts as unchanged too and cancels.
    const bool unchanged = primary == nullptr || (locationOf(*primary) == gizmoStartLocation_ &&
                                                  sameRotation(rotationOf(*primary), gizmoStartRotation_) &&
                                                  scaleOf(*primary) == gizmoStartScale_);
    if (unchanged) {
        history.cancel();
        return;
    }
    // Done before the commit so that the stored keys belong to the same undo step as the move.
    for (UObject* actor : document_.selectedActors())
        storeMoverKeyIfMover(actor);
    history.commit();
}

// Reads the actor and not the mouse, so the figures are those after snapping. Moves and turns are
// shown relative to the start of the drag, whereas scaling shows the resulting scale itself.
std::string Viewports::gizmoReadout() const {
    const UObject* primary = document_.selection().primary();
    if (primary == nullptr)
        return {};
    switch (brushTools_.gizmoMode()) {
    case GizmoMode::Rotate: {
        const Rotator turned = rotatorDelta(gizmoStartRotation_, rotationOf(*primary));
        return "pitch " + formatDegrees(turned.pitch) + "  yaw " + formatDegrees(turned.yaw) + "  roll " +
               formatDegrees(turned.roll);
    }
    case GizmoMode::Scale: {
        const Vector s = scaleOf(*primary);
        return formatTenth(s.x) + " x " + formatTenth(s.y) + " x " + formatTenth(s.z);
    }
    default: {
        const Vector d = locationOf(*primary) - gizmoStartLocation_;
        return formatTenth(d.x) + ", " + formatTenth(d.y) + ", " + formatTenth(d.z) + "   " +
               iconGlyph(lengthGlyph) + " " + formatTenth(vectorSize(d));
    }
    }
}

} // namespace hv::editor
