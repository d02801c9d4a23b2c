// The brush tools in an orthographic pane: the brush context menu, the component overlay and the component
// click and drag, the brush's extents, and the clip markers with the clip tool's click.
#include "editor/brushtools/BrushTools.h"
#include "editor/commands/CommandText.h"
#include "editor/level/Document.h"
#include "editor/selection/ContextMenus.h"
#include "editor/viewports/Viewports.h"
#include "editor/widgets/HintLabel.h"
#include "editor/widgets/IconFont.h"

#include "brush/BrushActor.h"
#include "brush/BrushFrame.h"
#include "brush/GridSnap.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"
#include "core/VectorMath.h"
#include "package/resources/UModel.h"
#include "vm/offsets/Offsets.h"
#include "world/build/BrushCoords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace hv::editor {

namespace {

constexpr ImU32 markerColour = IM_COL32(80, 255, 80, 255);
constexpr ImU32 markerLineColour = IM_COL32(80, 255, 80, 160);
// Below this squared drag the right button clicked rather than panned.
constexpr float clickSlopSquared = 16.0f;
// A box smaller than this both ways has no room for its labels.
constexpr float minimumExtentPixels = 48.0f;

// The writable twin of the overload below. Both read an index of 0 or less as X and anything above
// 1 as Z, so no index falls outside the vector.
float& axisOf(Vector& v, int32_t axis) {
    return axis <= 0 ? v.x : axis == 1 ? v.y : v.z;
}

float axisOf(const Vector& v, int32_t axis) {
    return axis <= 0 ? v.x : axis == 1 ? v.y : v.z;
}

std::string pointText(const Vector& p) {
    // %g keeps six significant digits, so three floats with their spaces fit easily in the buffer.
    // The spaces separate the numbers as arguments of a command.
    char text[96];
    std::snprintf(text, sizeof text, "%g %g %g", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return text;
}

int32_t depthAxisOf(const OrthoView& view) {
    // The axis indices 0, 1 and 2 add up to 3, so taking away the two shown leaves the one looked
    // along: a view of 0 and 2 gives 1. The clamp keeps the result a valid index if both axes are
    // the same.
    return std::clamp(3 - view.horizontalAxis - view.verticalAxis, 0, 2);
}

} // namespace

// Turns a pixel into a world point. The pane fixes only two coordinates, so the third is taken
// from the edit brush's location, which puts pivots and clip markers at the brush's depth. Without
// an edit brush it stays as Vector's default constructor leaves it.
Vector Viewports::orthoPanePoint(const OrthoView& view, const ImVec2& mouse, const ImVec2& origin,
                                 const ImVec2& size) const {
    Vector p;
    if (const UObject* brush = document_.editBrush())
        axisOf(p, depthAxisOf(view)) =
            axisOf(scriptValueAt<Vector>(*brush, offsets::Actor::Location), depthAxisOf(view));
    axisOf(p, view.horizontalAxis) = (mouse.x - origin.x - size.x / 2.0f) / view.zoom + view.centre[0];
    axisOf(p, view.verticalAxis) =
        (mouse.y - origin.y - size.y / 2.0f) / (view.zoom * view.verticalSign) + view.centre[1];
    return p;
}

// Builds the command that sets a clip marker. Only the two axes seen in the pane are snapped; the
// depth goes back to its unsnapped value, because the user did not choose it with the mouse. The
// depth axis ends the line as a fourth number, so a view of axes 0 and 1 ends in 2.
std::string Viewports::clipMarkerLine(const OrthoView& view, const Vector& point) {
    const int32_t depthAxis = depthAxisOf(view);
    Vector snapped = snapToGrid(point);
    axisOf(snapped, depthAxis) = axisOf(point, depthAxis);
    char text[128];
    std::snprintf(text, sizeof text, "clipmarker %g %g %g %d", static_cast<double>(snapped.x),
                  static_cast<double>(snapped.y), static_cast<double>(snapped.z), depthAxis);
    return text;
}

// Runs once a frame for a pane: the context menu first, then the overlays, then the left click and
// the component drag. The result is true only when this frame's left click went to a clip marker
// or was taken by a component, not while a drag merely goes on.
bool Viewports::brushEditOrtho(OrthoView& view, const ImVec2& origin, const ImVec2& size, bool hovered) {
    UObject* brush = document_.editBrush();
    UModel* model = brush != nullptr ? brushModelOf(*brush) : nullptr;
    // A model without polygons has no components to edit, so it counts as none. The brush itself
    // stays set, which keeps the pivot items of the menu enabled.
    if (model != nullptr && model->polys == nullptr)
        model = nullptr;
    const ImGuiIO& io = ImGui::GetIO();

    if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
        io.MouseDragMaxDistanceSqr[ImGuiMouseButton_Right] < clickSlopSquared) {
        // Kept in a member because the popup stays open over later frames, in which the mouse
        // moves away to the menu items.
        contextMenuPoint_ = orthoPanePoint(view, io.MousePos, origin, size);
        ImGui::OpenPopup("brushEditContext");
    }
    if (ImGui::BeginPopup("brushEditContext")) {
        actorContextMenu(document_, addHereLocation_, document_.currentClass(), host_.command);
        ImGui::Separator();
        const std::string point = pointText(contextMenuPoint_);
        if (ImGui::MenuItem("Pivot Here", nullptr, false, brush != nullptr))
            host_.command("brush pivot " + point);
        if (ImGui::MenuItem("Pivot Snapped", nullptr, false, brush != nullptr))
            host_.command("brush pivot " + point + " snapped");
        if (ImGui::MenuItem("Reset Pivot", nullptr, false, brush != nullptr))
            host_.command("brush reset pivot");
        if (ImGui::MenuItem("Add Clip Marker Here"))
            host_.command(clipMarkerLine(view, contextMenuPoint_));
        ImGui::EndPopup();
    }

    ImDrawList* drawList = ImGui::GetWindowDrawList();
    const OrthoProjection toScreen(view, origin, size);
    // An orthographic view has no points behind the camera, so every projection succeeds.
    const WorldProjection project = [&toScreen](const Vector& p, ImVec2& pixel) {
        pixel = toScreen(p);
        return true;
    };
    // A model is found only through a brush, so this being true also means that brush is not null,
    // which the code below relies on.
    const bool componentMode = brushTools_.editMode() != EditMode::Object && model != nullptr;
    if (componentMode) {
        HoveredComponent hoveredPart;
        // No new part is looked up during a drag, so the highlight does not jump to whatever the
        // mouse passes over. Otherwise the first candidate is shown, its points taken from brush
        // space to world space.
        if (hovered && !brushTools_.orthoDragActive() && !brushTools_.gizmoDragging()) {
            const std::vector<Component> candidates = brushTools_.pickComponent(project, io.MousePos, {});
            if (!candidates.empty())
                for (const Vector& p : candidates.front())
                    hoveredPart.vertices.push_back(brushToWorld(*brush, p));
        }
        // Called also with an empty hoveredPart, so it runs on each frame of component mode.
        dragComponents(drawList, project, hoveredPart, 0);
    }
    drawBrushExtents(drawList, view, origin, size);

    const std::vector<Vector>& markers = brushTools_.clipMarkers();
    for (size_t i = 0; i < markers.size(); ++i) {
        const ImVec2 s = toScreen(markers[i]);
        drawList->AddCircleFilled(s, 4.0f, markerColour);
        // Markers are numbered from 1 on the screen, though the list starts at 0.
        drawList->AddText({s.x + 6.0f, s.y - 14.0f}, markerColour, std::to_string(i + 1).c_str());
    }
    // Only the first two markers define the line; further ones appear just as numbered dots.
    if (markers.size() >= 2) {
        const ImVec2 s0 = toScreen(markers[0]);
        const ImVec2 s1 = toScreen(markers[1]);
        const ImVec2 d(s1.x - s0.x, s1.y - s0.y);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // Two markers that differ only in depth fall on one pixel here, which leaves no direction
        // and would make the division below fail.
        if (length > 0.5f) {
            // Far enough both ways to cross the whole pane.
            const float k = (size.x + size.y) / length;
            // In a pane of 800 by 600 with markers 100 pixels apart, k is 14 and the line runs
            // 1400 pixels past each marker, more than the pane's diagonal of 1000.
            drawList->AddLine({s0.x - k * d.x, s0.y - k * d.y}, {s1.x + k * d.x, s1.y + k * d.y},
                              markerLineColour, 1.0f);
        }
    }

    bool took = false;
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left, false)) {
        // Clip mode comes first, so while it is on a click sets a marker even when a component
        // lies under the mouse.
        if (brushTools_.clipMode()) {
            host_.command(clipMarkerLine(view, orthoPanePoint(view, io.MousePos, origin, size)));
            took = true;
        } else if (componentMode) {
            took = brushTools_.orthoComponentClick(brushTools_.pickComponent(project, io.MousePos, {}),
                                                   io.KeyCtrl, currentPane_);
        }
    }
    // The drag follows the mouse also outside its pane; only its own pane runs it.
    if (brushTools_.orthoDragPane() == currentPane_) {
        // The mouse movement is turned into world units: at zoom 2, 10 pixels to the right are 5
        // units. The vertical sign makes the movement agree with the direction the pane draws that
        // axis in. The button's state is passed along on every frame, so the release is seen here
        // as well.
        const std::optional<Vector> moved = brushTools_.orthoDragFrame(
            view.horizontalAxis, view.verticalAxis, io.MouseDelta.x / view.zoom,
            io.MouseDelta.y / view.zoom * view.verticalSign, ImGui::IsMouseDown(ImGuiMouseButton_Left));
        if (moved)
            drawHintLabel(iconLabel(iconGlyph(moveGlyph).c_str(),
                                    (formatTenth(moved->x) + ", " + formatTenth(moved->y) + ", " +
                                     formatTenth(moved->z) + "   " + iconGlyph(lengthGlyph) + " " +
                                     formatTenth(vectorSize(*moved)))
                                        .c_str()));
    }
    return took;
}

// Labels the width and height of a brush's bounding box in world units, whatever the zoom. In
// object mode that is the primary selected actor, provided it is a brush; in the other modes it is
// the edit brush.
void Viewports::drawBrushExtents(ImDrawList* drawList, const OrthoView& view, const ImVec2& origin,
                                 const ImVec2& size) {
    UObject* brush =
        brushTools_.editMode() == EditMode::Object ? document_.selection().primary() : document_.editBrush();
    if (brush == nullptr || !isBrushActor(*brush))
        return;
    const std::vector<WorldSegment> segments = brushPolygons(brush);
    if (segments.empty())
        return;
    constexpr float largest = std::numeric_limits<float>::max();
    // Starting from the opposite extremes makes the first point replace both corners. There is at
    // least one segment at this point, so neither extreme is left over.
    Vector low{largest, largest, largest};
    Vector high{-largest, -largest, -largest};
    for (const WorldSegment& segment : segments)
        for (const Vector& p : {segment.a, segment.b}) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
    const ImVec2 a = orthoToScreen(view, low, origin, size);
    const ImVec2 b = orthoToScreen(view, high, origin, size);
    // The vertical sign can put the higher world value lower on the screen, so the edges are
    // sorted again in pixels.
    const float left = std::min(a.x, b.x);
    const float right = std::max(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float bottom = std::max(a.y, b.y);
    // One side of 48 pixels is enough: a long, thin brush still gets both labels.
    if (right - left < minimumExtentPixels && bottom - top < minimumExtentPixels)
        return;
    drawCenteredLabel(drawList, {(left + right) / 2.0f, top - 12.0f},
                      formatTenth(axisOf(high, view.horizontalAxis) - axisOf(low, view.horizontalAxis)));
    const std::string height = formatTenth(axisOf(high, view.verticalAxis) - axisOf(low, view.verticalAxis));
    const float width = ImGui::CalcTextSize(height.c_str()).x;
    // The label is placed by its centre, so half its width is taken off as well: a text 30 pixels
    // wide is centred 23 pixels left of the box and ends 8 pixels short of it.
    drawCenteredLabel(drawList, {left - width / 2.0f - 8.0f, (top + bottom) / 2.0f}, height);
}

} // namespace hv::editor
