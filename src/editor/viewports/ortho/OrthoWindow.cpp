// The orthographic pane window: canvas, grid, level edges, brushes, links, actor markers, status line and
// the mouse (click selection, drags, pan and zoom).
#include "editor/level/Document.h"
#include "editor/viewports/BrushOutlines.h"
#include "editor/viewports/Viewports.h"
#include "editor/viewports/ortho/OrthoCanvas.h"

#include "brush/BrushActor.h"
#include "brush/GridSnap.h"
#include "brush/ViewMaths.h"
#include "core/ScriptValues.h"
#include "vm/offsets/Offsets.h"

#include <algorithm>
#include <cstdio>

namespace hv::editor {

namespace {

constexpr ImU32 canvasColour = 0xFF181414;
constexpr ImU32 levelEdgeColour = 0xFF969696;
constexpr ImU32 actorMarkerColour = 0xFF5A5AFF;
// The top byte is the alpha, 220 of 255 here, so the canvas shows through the text a little.
constexpr ImU32 statusColour = 0xDCFFFFFF;

Vector locationOf(const UObject& actor) {
    return scriptValueAt<Vector>(actor, offsets::Actor::Location);
}

// Returns a reference so that the drag below can add to the chosen component in place.
float& axisOf(Vector& v, int32_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

// The pane is drawn before panning, zooming and actor drags are handled, so what they change shows
// up in the next frame's drawing. Later drawing covers earlier: grid, level edges, brushes, links,
// then actor markers.
void Viewports::orthoWindow(OrthoView& view, const ImVec2& position, const ImVec2& size) {
    const PaneWindowScope window(paneWindowName_, position, size);
    if (!window.open)
        return;
    paneMenu(currentPane_);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // Kept to at least one pixel each way, because ImGui does not accept an invisible button of
    // zero size.
    const ImVec2 canvas(std::max(avail.x, 1.0f), std::max(avail.y, 1.0f));
    paneRegions_[paneRegionKey_] = PaneRegion{origin.x, origin.y, canvas.x, canvas.y};
    // The button takes both mouse buttons, so it stays active through a left or right drag even
    // when the mouse leaves the canvas.
    ImGui::InvisibleButton("canvas", canvas, ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    const ImVec2 max(origin.x + canvas.x, origin.y + canvas.y);

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    drawList->PushClipRect(origin, max, true);
    drawList->AddRectFilled(origin, max, canvasColour);
    drawOrthoGrid(drawList, view, origin, canvas);

    const OrthoProjection project(view, origin, canvas);
    const bool cutByZ = zClipCutsEdges(view);
    for (const WorldSegment& edge : levelEdges_) {
        // A copy, because the clip shortens the segment and levelEdges_ must keep its full edges
        // for other frames and views.
        WorldSegment segment = edge;
        if (cutByZ && !clipSegmentZ(segment.a, segment.b, zClipMin_, zClipMax_))
            continue;
        const ImVec2 a = project(segment.a);
        const ImVec2 b = project(segment.b);
        // Only a quick rejection: a segment that passes a corner outside still gets through, and
        // the clip rectangle cuts it.
        if (!segmentOffCanvas(a, b, origin, max))
            drawList->AddLine(a, b, levelEdgeColour, 1.0f);
    }

    for (UObject* actor : document_.actors()) {
        if (!actor || !isBrushActor(*actor) || actorZClipped(actor, view))
            continue;
        const ImU32 colour =
            document_.selection().contains(actor) ? selectionColour : brushColour(document_, actor);
        // Taken by value for the same reason: segmentInZClip may change the segment, and the
        // cached edges have to stay whole.
        for (WorldSegment segment : cachedBrushEdges(actor))
            if (segmentInZClip(view, segment))
                drawList->AddLine(project(segment.a), project(segment.b), colour, 1.0f);
    }

    drawOrthoPathLinks(drawList, view, origin, canvas);

    for (UObject* actor : document_.actors()) {
        if (!actor || isBrushActor(*actor) || actorZClipped(actor, view))
            continue;
        const ImVec2 p = project(locationOf(*actor));
        if (!onCanvas(p, origin, max))
            continue;
        const bool iconDrawn = drawActorIcon(drawList, actor, p, view.zoom);
        if (document_.selection().contains(actor)) {
            if (!iconDrawn)
                drawList->AddRectFilled(ImVec2(p.x - 4, p.y - 4), ImVec2(p.x + 4, p.y + 4), selectionColour);
            const float radius = scriptValueAt<float>(*actor, offsets::Actor::CollisionRadius) * view.zoom;
            // A world radius of 40 gives 4 pixels at zoom 0.1 and is drawn; at zoom 0.05 it gives
            // 2 and is left out.
            if (radius > 3.0f)
                drawList->AddCircle(p, radius, selectionColour, 0, 1.0f);
        } else if (!iconDrawn) {
            drawList->AddRectFilled(ImVec2(p.x - 2, p.y - 2), ImVec2(p.x + 2, p.y + 2), actorMarkerColour);
        }
    }

    char status[96];
    // snprintf cuts a long view name to fit the buffer and still ends the text with a null.
    std::snprintf(status, sizeof status, "%s  %.0f %.0f", view.name.c_str(), static_cast<double>(view.centre[0]),
                  static_cast<double>(view.centre[1]));
    drawList->AddText(ImVec2(origin.x + 6.0f, origin.y + 4.0f), statusColour, status);

    orthoContextClick(view, origin, canvas, hovered);
    // When the brush editing takes the mouse, the left click below must not also select an actor
    // or start a box.
    const bool consumed = brushEditOrtho(view, origin, canvas, hovered);
    drawList->PopClipRect();

    const ImGuiIO& io = ImGui::GetIO();
    if (hovered) {
        wheelOrthoZoom(view, io.MouseWheel);
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left, false) && !consumed)
            beginOrthoClick(view, nearestOrthoActor(document_, *this, view, io.MousePos, origin, canvas));
    }
    // Tests active rather than hovered, so a pan goes on outside the canvas once it began inside.
    if (active && ImGui::IsMouseDown(ImGuiMouseButton_Right))
        panOrthoView(view, io.MouseDelta.x, io.MouseDelta.y);
    if (active && actorDrag_.active && document_.selection().primary() != nullptr &&
        ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        // The target gathers the raw mouse travel and is never snapped itself. Storing the snapped
        // value instead would lose moves too small to reach the next grid point. At zoom 0.5, 3
        // pixels add 6 units.
        axisOf(actorDrag_.target, view.horizontalAxis) += io.MouseDelta.x / view.zoom;
        axisOf(actorDrag_.target, view.verticalAxis) += io.MouseDelta.y / view.zoom * view.verticalSign;
        const Vector target = snapToGrid(actorDrag_.target);
        const Vector at = locationOf(*document_.selection().primary());
        // The offset is measured from the primary actor's present Location and applied to the
        // whole selection, so the group keeps its spacing and only the primary is lined up with
        // the grid.
        moveSelection({target.x - at.x, target.y - at.y, target.z - at.z});
    }
    updateBoxSelect(view, origin, canvas);
}

} // namespace hv::editor
