// Hooks the perspective pane calls into the brush tools: the component toolbar, the component gizmo, the
// hovered component and the click that picks components, faces and brushes (the overlay is
// ComponentOverlay.cpp).
#include "editor/brushtools/BrushTools.h"
#include "editor/level/Document.h"
#include "editor/viewports/Viewports.h"
#include "editor/widgets/HintLabel.h"

#include "brush/BrushActor.h"
#include "brush/BrushFrame.h"
#include "brush/BrushPolyRebuild.h"
#include "brush/EditorGrid.h"
#include "brush/RayHitPoly.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <limits>

namespace hv::editor {

// Links the mouse in the perspective pane to the brush tools. Hovering and clicking pick alike:
// outside Face mode, components are projected to pixels and compared with the mouse, while faces
// are found by a ray from the camera. The projection uses the stored pane origin and size, so
// these must be current before a pick. The gizmo keeps its drag state in brushTools_, and
// componentGizmo's result tells the caller whether the gizmo is in use or under the pointer.
bool Viewports::editModeToolbar(const ImVec2& origin) {
    return brushTools_.editModeToolbar(origin, perspectivePaneSize_.x);
}
bool Viewports::componentGizmo(const ImVec2& origin, const ImVec2& size) {
    // The size test comes first, so a pane under 2 px never asks for the gizmo to be placed.
    if (size.x < 2.0f || size.y < 2.0f || !brushTools_.placeComponentGizmo()) {
        // A drag whose gizmo went away has nothing left to end it.
        if (brushTools_.gizmoDragging())
            brushTools_.cancelComponentDrag();
        return false;
    }
    gizmo_.beginFrame(ImGui::GetWindowDrawList(), origin, size);
    const CameraMatrices camera = cameraAxes(camera_, size);
    // Unless a branch below changes them, the gizmo moves along the world axes with no snap.
    uint32_t operations = gizmo::Translate;
    gizmo::Orientation orientation = gizmo::Orientation::World;
    float snap = 0.0f;
    if (brushTools_.gizmoMode() == GizmoMode::Rotate) {
        operations = gizmo::Rotate;
        const EditorGrid* grid = editorGrid();
        // A full turn is 65536 rotation units and the gizmo takes degrees: a yaw grid of 1024
        // gives 1024 * 360 / 65536 = 5.625. The yaw step serves the other axes too.
        if (grid->rotationSnap)
            snap = static_cast<float>(grid->rotationGrid.yaw) * 360.0f / 65536.0f;
    } else if (brushTools_.extruding()) {
        // One arrow along the faces' mean normal.
        operations = gizmo::TranslateZ;
        orientation = gizmo::Orientation::Local;
    } else if (brushTools_.gizmoMode() == GizmoMode::Scale) {
        operations = gizmo::Scale;
    }
    const bool changed = gizmo_.manipulate(camera.view, camera.projection, operations, orientation,
                                           brushTools_.gizmoMatrix(), snap, gizmo::pointerFromGui());
    const bool inUse = gizmo_.isUsing();
    // Beginning comes before applying, so movement in the very frame the drag starts is not lost.
    if (inUse && !brushTools_.gizmoDragging())
        brushTools_.beginGizmoDrag();
    if (changed && brushTools_.gizmoDragging())
        brushTools_.applyGizmoDrag();
    // The end is handled after the apply step, so a change reported in the release frame still
    // counts. From then on only hovering claims the pointer.
    if (brushTools_.gizmoDragging() && !inUse) {
        brushTools_.endGizmoDrag();
        return gizmo_.isOver();
    }
    if (brushTools_.gizmoDragging()) {
        drawHintLabel(brushTools_.gizmoHint());
        return true;
    }
    return inUse || gizmo_.isOver();
}

// Returns false and leaves pixel untouched when toCameraSpace rejects the point.
bool Viewports::perspectiveProject(const Vector& point, ImVec2& pixel) const {
    CameraPoint c;
    if (!toCameraSpace(point, c))
        return false;
    pixel = projectToScreen(c, perspectivePaneOrigin_, perspectivePaneSize_);
    return true;
}

HoveredComponent Viewports::hoveredComponent(const ImVec2& mouse) {
    UObject* brush = document_.editBrush();
    if (brush == nullptr || !isBrushActor(*brush))
        return {};
    HoveredComponent hovered;
    // The mode is set even if nothing is hit; an empty vertex list is what marks a miss.
    hovered.mode = static_cast<int32_t>(brushTools_.editMode());
    if (brushTools_.editMode() != EditMode::Face) {
        const WorldProjection project = [this](const Vector& p, ImVec2& pixel) {
            return perspectiveProject(p, pixel);
        };
        const std::vector<Component> candidates = brushTools_.pickComponent(project, mouse, camera_.location);
        // Component points are in the brush's own space and need converting, whereas the face
        // polygons further down are already in world space.
        if (!candidates.empty())
            for (const Vector& p : candidates.front())
                hovered.vertices.push_back(brushToWorld(*brush, p));
        return hovered;
    }
    // Hovering tests the edited brush alone, while a click tests the visible brushes of the level.
    const std::vector<Poly>& worldPolys = brushTools_.editComponents().worldPolys;
    float t = 0.0f;
    const int32_t hit = rayHitPoly(worldPolys, camera_.location,
                                   pickRay(mouse, perspectivePaneOrigin_, perspectivePaneSize_), t);
    if (hit >= 0)
        hovered.vertices = worldPolys[static_cast<size_t>(hit)].vertices;
    return hovered;
}

bool Viewports::pickPerspectiveComponent(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size,
                                         bool additive) {
    if (brushTools_.editMode() != EditMode::Face) {
        const WorldProjection project = [this](const Vector& p, ImVec2& pixel) {
            return perspectiveProject(p, pixel);
        };
        const std::vector<Component> candidates = brushTools_.pickComponent(project, mouse, camera_.location);
        if (!candidates.empty()) {
            // An additive click takes the first candidate; a plain click lets nextPickCandidate
            // choose among them.
            brushTools_.selectComponent(
                additive ? candidates.front() : brushTools_.nextPickCandidate(candidates), additive);
            return true;
        }
    }
    // Every visible brush, the edited one included: a click away from the handles may pick another brush.
    const Vector ray = pickRay(mouse, origin, size);
    float best = std::numeric_limits<float>::max();
    UObject* hitActor = nullptr;
    Component hitFace;
    for (UObject* actor : document_.actors()) {
        if (actor == nullptr || !isBrushActor(*actor) ||
            scriptValueAt<uint32_t>(*actor, offsets::Actor::bHiddenEd) != 0)
            continue;
        const UModel* model = brushModelOf(*actor);
        if (model == nullptr || model->polys == nullptr)
            continue;
        float t = 0.0f;
        const int32_t hit = rayHitPoly(brushWorldPolys(*actor), camera_.location, ray, t);
        // Keeps the nearest hit. With distances 300, 120 and 120 in actor order, the second brush
        // wins, since a tie does not replace it. The index is checked because it comes from the
        // world polygons but is used on the model's own list.
        if (hit < 0 || !(t < best) || static_cast<size_t>(hit) >= model->polys->polys.size())
            continue;
        best = t;
        hitActor = actor;
        // The face is taken from the model, in brush space, as that is the form the component
        // selection holds.
        hitFace = model->polys->polys[static_cast<size_t>(hit)].vertices;
    }
    // A plain click on nothing clears the component selection; an additive one keeps it.
    if (hitActor == nullptr) {
        if (!additive)
            brushTools_.clearComponentSelection();
        return false;
    }
    // The brush is selected before the face, because hitFace is in that brush's coordinates. In
    // the other modes a click that gets this far changes the brush only.
    if (hitActor != document_.editBrush())
        document_.selection().select(hitActor);
    if (brushTools_.editMode() == EditMode::Face)
        brushTools_.selectComponent(hitFace, additive);
    return true;
}

} // namespace hv::editor
