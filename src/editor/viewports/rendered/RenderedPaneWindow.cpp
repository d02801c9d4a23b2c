// The perspective pane's window: the rendered view, its overlays, the status line, picking, flight and
// the right-click menus.
#include "editor/brushtools/BrushTools.h"
#include "editor/level/Document.h"
#include "editor/viewports/BrushOutlines.h"
#include "editor/viewports/Viewports.h"

#include "brush/BrushActor.h"
#include "render/scene/RenderModes.h"
#include "render/scene/SceneRenderer.h"

#include <algorithm>
#include <cstdio>

namespace hv::editor {

namespace {

// The alpha sits in the top byte: 0xDC is 220 of 255, so the text is slightly see-through white.
constexpr ImU32 statusColour = 0xDCFFFFFF;
// A right release whose drag stayed below 4 pixels is a click.
constexpr float rightClickSlopSquared = 16.0f;

// Runs once per frame while the pointer is over the pane. Keys are read as held rather than
// pressed, and the frame's duration goes along with them to flyCamera.
void flyFromInput(PerspectiveCamera& camera) {
    const ImGuiIO& io = ImGui::GetIO();
    wheelCameraSpeed(camera, io.MouseWheel);
    if (ImGui::IsMouseDown(ImGuiMouseButton_Right))
        turnCamera(camera, io.MouseDelta.x, io.MouseDelta.y);
    // With Ctrl held the letters belong to shortcuts, so a chord such as Ctrl+S must not also move
    // the camera. Turning and the wheel come earlier and keep working.
    if (io.KeyCtrl)
        return;
    FlightKeys keys;
    keys.forward = ImGui::IsKeyDown(ImGuiKey_W);
    keys.back = ImGui::IsKeyDown(ImGuiKey_S);
    keys.right = ImGui::IsKeyDown(ImGuiKey_D);
    keys.left = ImGui::IsKeyDown(ImGuiKey_A);
    keys.up = ImGui::IsKeyDown(ImGuiKey_E);
    keys.down = ImGui::IsKeyDown(ImGuiKey_Q);
    flyCamera(camera, keys, io.DeltaTime);
}

} // namespace

// The order matters. The image is submitted first so that the overlays land on top of it, and the
// gizmo and the toolbar run before the click handling because their results decide whether a click
// may pick.
void Viewports::perspectiveWindow(const ImVec2& position, const ImVec2& size) {
    const PaneWindowScope window(paneWindowName_, position, size);
    if (!window.open)
        return;
    paneMenu(currentPane_);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // Kept beyond this call: surfaceVerb casts its ray with the origin and size of the last drawn
    // pane, and the projection lambda below uses them too.
    perspectivePaneOrigin_ = origin;
    perspectivePaneSize_ = avail;
    paneRegions_[paneRegionKey_] = PaneRegion{origin.x, origin.y, avail.x, avail.y};

    // A collapsed pane still asks for at least one pixel each way; a width of 640.7 becomes 640.
    const int w = std::max(1, static_cast<int>(avail.x));
    const int h = std::max(1, static_cast<int>(avail.y));
    renderPane(w, h);
    // The GL image is bottom-up.
    ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(paneTarget_.colourTexture)),
                 ImVec2(static_cast<float>(w), static_cast<float>(h)), ImVec2(0.0f, 1.0f),
                 ImVec2(1.0f, 0.0f));
    // This asks about the item submitted last, so it must stay directly after the image.
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* drawList = ImGui::GetWindowDrawList();

    // Only wireframe mode outlines the unselected brushes. The primary selection is left out
    // because it is drawn further down in the selection colour.
    if (currentRenderMode_ == static_cast<uint8_t>(RenderMode::Wireframe)) {
        for (UObject* actor : document_.actors()) {
            if (!actor || actor == document_.selection().primary() || !isBrushActor(*actor))
                continue;
            const ImU32 colour = brushColour(document_, actor);
            for (const WorldSegment& segment : cachedBrushEdges(actor))
                drawWorldSegment(drawList, segment.a, segment.b, origin, avail, colour);
        }
    }
    drawPerspectivePathLinks(drawList, origin, avail);
    if (document_.selection().primary()) {
        if (isBrushActor(*document_.selection().primary())) {
            for (const WorldSegment& segment : brushPolygons(document_.selection().primary()))
                drawWorldSegment(drawList, segment.a, segment.b, origin, avail, selectionColour);
        } else {
            drawCollisionCylinder(drawList, document_.selection().primary(), origin, avail);
        }
    }
    drawSelectedSurfaces(drawList, origin, avail);
    drawSecondarySelection(drawList, origin, avail);

    bool gizmoActive = false;
    if (brushTools_.editMode() != EditMode::Object) {
        UObject* edited = document_.editBrush();
        // When the edited brush is also the primary selection, its outline has already been drawn
        // above.
        if (edited && edited != document_.selection().primary()) {
            const ImU32 colour = brushColour(document_, edited);
            for (const WorldSegment& segment : brushPolygons(edited))
                drawWorldSegment(drawList, segment.a, segment.b, origin, avail, colour);
        }
        // No component is looked up during a gizmo drag, so the highlight does not jump to
        // whatever passes under the pointer.
        const HoveredComponent hoveredPart = hovered && !brushTools_.gizmoDragging()
                                                 ? hoveredComponent(ImGui::GetMousePos())
                                                 : HoveredComponent{};
        // Returns false, leaving the pixel unset, when toCameraSpace rejects the point.
        const WorldProjection project = [this](const Vector& point, ImVec2& pixel) {
            CameraPoint c;
            if (!toCameraSpace(point, c))
                return false;
            pixel = projectToScreen(c, perspectivePaneOrigin_, perspectivePaneSize_);
            return true;
        };
        dragComponents(drawList, project, hoveredPart, 1);
        gizmoActive = componentGizmo(origin, avail);
    } else {
        gizmoActive = transformGizmo(origin, avail);
    }

    char status[160];
    std::snprintf(status, sizeof status, "%s  %.0f %.0f %.0f  speed %.0f%s",
                  renderModeName(static_cast<RenderMode>(currentRenderMode_)),
                  static_cast<double>(camera_.location.x), static_cast<double>(camera_.location.y),
                  static_cast<double>(camera_.location.z), static_cast<double>(camera_.speed),
                  host_.surfaceMode() ? "  surface mode" : "");
    drawList->AddText(ImVec2(origin.x + 6.0f, origin.y + 4.0f), statusColour, status);

    // The toolbar lies over the image, so a press on it must not also pick what is behind it or
    // steer the camera.
    const bool overToolbar = editModeToolbar(origin);
    if (hovered && !overToolbar) {
        const ImGuiIO& io = ImGui::GetIO();
        // The false turns off key-repeat behaviour: holding the button picks once. A press taken
        // by the gizmo picks nothing.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false) && !gizmoActive)
            perspectiveClick(ImGui::GetMousePos(), origin, avail);
        flyFromInput(camera_);
        // The value is the farthest the pointer got from the press point, squared. Moving 3 right
        // and 2 down gives 13 and opens the menu, 4 pixels give 16 and do not, and a look-around
        // that returns to its start still counts as a drag.
        if (ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
            io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] < rightClickSlopSquared)
            perspectiveContextClick(ImGui::GetMousePos(), origin, avail);
    }
    // Both run every frame, outside the hover test, because an open menu has to be submitted even
    // while the pointer is off the image.
    surfacePopup();
    selectionContextPopup();
}

// Component editing takes the click first, then surface picking through surface mode or Shift, and
// only then actor picking.
void Viewports::perspectiveClick(const ImVec2& mouse, const ImVec2& origin, const ImVec2& size) {
    const bool ctrl = ImGui::GetIO().KeyCtrl;
    if (brushTools_.editMode() != EditMode::Object) {
        pickPerspectiveComponent(mouse, origin, size, ctrl);
        return;
    }
    if (host_.surfaceMode() || ImGui::GetIO().KeyShift) {
        const int32_t surface = pickSurface(pickRay(mouse, origin, size));
        // Clearing happens even when the ray hits nothing, so a plain click into the void
        // deselects all surfaces. With Ctrl the old ones stay and a hit is added.
        if (!ctrl)
            document_.selection().surfaces().clear();
        if (surface >= 0)
            document_.selection().surfaces().insert(surface);
        document_.setStatus("selected " + std::to_string(document_.selection().surfaces().size()) +
                            " surfaces");
        return;
    }
    document_.selectOrToggle(pickActor(mouse, origin, size), ctrl);
}

} // namespace hv::editor
