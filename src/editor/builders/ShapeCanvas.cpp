// The 2D shape canvas: the document on its grid, y up, with selection by clicks, snapped drags that write
// the document directly, pan, zoom and the context menu.
#include "editor/builders/BuilderTools.h"
#include "editor/builders/BuilderWidgets.h"
#include "editor/harness/ScriptedInput.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace hv::editor {

namespace {

// The pick distances are in screen pixels, so points are equally easy to hit whatever the zoom.
constexpr float vertexPickRadius = 7;
constexpr float originPickRadius = 8;
constexpr double minGridPixels = 6;
constexpr float minZoom = 0.05f;
constexpr float maxZoom = 16;

constexpr ImU32 selectedColour = IM_COL32(255, 220, 80, 255);

float distance(ImVec2 a, ImVec2 b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// A grid of 16 at zoom 0.05 is 0.8 pixels, doubled to 1.6, 3.2 and 6.4, so one grid line in eight
// is drawn. The test against 0 matters because doubling 0 would never end; the canvas draws no
// grid lines for such a result.
double shapeGridSpacing(int32_t grid, float zoom) {
    double spacing = static_cast<double>(grid) * zoom;
    while (spacing > 0 && spacing < minGridPixels)
        spacing *= 2;
    return spacing;
}

// Draws first and handles the mouse afterwards, so a drag, pan or zoom made here shows on the next
// frame. Hit tests thereby use the same view that was just drawn.
void BuilderTools::shapeCanvas() {
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    const ImVec2 size(std::max(avail.x, 64.0f), std::max(avail.y, 64.0f));
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1(p0.x + size.x, p0.y + size.y);
    // An invisible button takes only the left button by default; naming the others lets the
    // presses for the menu and for panning belong to the canvas too.
    ImGui::InvisibleButton("shapeCanvas", size,
                           ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight |
                               ImGuiButtonFlags_MouseButtonMiddle);
    const bool hovered = ImGui::IsItemHovered();
    if (host_.registerRegion)
        host_.registerRegion("shapecanvas", PaneRegion{p0.x, p0.y, size.x, size.y});

    // The screen position of the document's (0, 0). The pan is in pixels and is not scaled, so
    // zooming leaves this point where it is.
    const ImVec2 centre(p0.x + size.x * 0.5f + shapePanX, p0.y + size.y * 0.5f + shapePanY);
    // Document y points up and screen y down, hence the subtraction: at zoom 2 the point (10, 5)
    // is drawn 20 pixels right of `centre` and 10 above it.
    const auto toScreen = [&](double x, double y) {
        return ImVec2(static_cast<float>(centre.x + x * shapeZoom), static_cast<float>(centre.y - y * shapeZoom));
    };
    // The selection names points by index, not by position, so edits that renumber points have to
    // clear it.
    const auto isSelected = [&](uint64_t shape, uint64_t vertex) {
        return std::find(shapeSelection.begin(), shapeSelection.end(), std::pair{shape, vertex}) !=
               shapeSelection.end();
    };

    ImDrawList* draw = ImGui::GetWindowDrawList();
    // Keeps shapes that reach beyond the canvas from painting over the rest of the window, until
    // the matching PopClipRect.
    draw->PushClipRect(p0, p1, true);
    draw->AddRectFilled(p0, p1, IM_COL32(24, 24, 28, 255));
    const double spacing = shapeGridSpacing(shapeGrid, shapeZoom);
    if (spacing > 0) {
        const ImU32 gridColour = IM_COL32(48, 48, 56, 255);
        // Starts at the first line inside the canvas that is a whole number of spacings from
        // `centre`: with `centre` 100 pixels in and a spacing of 16, floor gives 6 and the first
        // line is at 100 - 96 = 4. With `centre` left of the canvas, floor gives a negative count
        // and the start still falls inside.
        for (double x = centre.x - std::floor((centre.x - p0.x) / spacing) * spacing; x < p1.x; x += spacing)
            draw->AddLine(ImVec2(static_cast<float>(x), p0.y), ImVec2(static_cast<float>(x), p1.y), gridColour);
        for (double y = centre.y - std::floor((centre.y - p0.y) / spacing) * spacing; y < p1.y; y += spacing)
            draw->AddLine(ImVec2(p0.x, static_cast<float>(y)), ImVec2(p1.x, static_cast<float>(y)), gridColour);
    }
    draw->AddLine(ImVec2(centre.x, p0.y), ImVec2(centre.x, p1.y), IM_COL32(80, 80, 96, 255));
    draw->AddLine(ImVec2(p0.x, centre.y), ImVec2(p1.x, centre.y), IM_COL32(80, 80, 96, 255));
    const std::vector<Shape>& shapes = shapeEditor.shapes;
    for (uint64_t j = 0; j < shapes.size(); ++j) {
        const Shape& points = shapes[j];
        for (uint64_t k = 0; k < points.size(); ++k) {
            const ShapePoint& a = points[k];
            // The modulo closes the outline: in a shape of 4 points, the side from point 3 ends at
            // point 0. A side is highlighted when the point it starts from is selected.
            const ShapePoint& b = points[(k + 1) % points.size()];
            draw->AddLine(toScreen(a.x, a.y), toScreen(b.x, b.y),
                          isSelected(j, k) ? selectedColour : IM_COL32(220, 220, 220, 255), 1.5f);
        }
        // A second pass, so that the squares lie on top of all the shape's sides.
        for (uint64_t k = 0; k < points.size(); ++k) {
            const ImVec2 p = toScreen(points[k].x, points[k].y);
            draw->AddRectFilled(ImVec2(p.x - 3, p.y - 3), ImVec2(p.x + 3, p.y + 3),
                                isSelected(j, k) ? selectedColour : IM_COL32(120, 200, 255, 255));
        }
    }
    const ImVec2 origin = toScreen(shapeEditor.originX, shapeEditor.originY);
    const ImU32 originColour = shapeOriginSelected ? selectedColour : IM_COL32(255, 80, 80, 255);
    draw->AddLine(ImVec2(origin.x - 6, origin.y), ImVec2(origin.x + 6, origin.y), originColour, 2.0f);
    draw->AddLine(ImVec2(origin.x, origin.y - 6), ImVec2(origin.x, origin.y + 6), originColour, 2.0f);
    draw->PopClipRect();

    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 mouse = ImGui::GetMousePos();
    // The mouse in document units, the reverse of toScreen. The lower zoom limit keeps the divisor
    // away from 0.
    const ShapePoint m{(mouse.x - centre.x) / static_cast<double>(shapeZoom),
                       (centre.y - mouse.y) / static_cast<double>(shapeZoom)};
    const auto snap = [&](double x, double y) {
        const auto [sx, sy] = snapToShapeGrid(x, y, static_cast<double>(shapeGrid));
        return ShapePoint{sx, sy};
    };
    // A selected point the document still has, or null.
    const auto pointAt = [&](const std::pair<uint64_t, uint64_t>& entry) -> ShapePoint* {
        // The shape index is tested first, because the second test uses it to index.
        if (entry.first >= shapeEditor.shapes.size() || entry.second >= shapeEditor.shapes[entry.first].size())
            return nullptr;
        return &shapeEditor.shapes[entry.first][entry.second];
    };

    if (hovered) {
        // The tooltip shows the snapped position, not the raw one under the mouse.
        const ShapePoint tip = snap(m.x, m.y);
        ImGui::SetTooltip("%.0f, %.0f", tip.x, tip.y);
        // One step a frame, however far the wheel turned. The factors are reciprocals, so a step
        // in and a step out cancel, 1 to 1.25 and back to 1, unless a limit cuts one short.
        if (io.MouseWheel != 0)
            shapeZoom = std::clamp(shapeZoom * (io.MouseWheel > 0 ? 1.25f : 0.8f), minZoom, maxZoom);
    }
    if (hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        const bool ctrl = io.KeyCtrl;
        // The last point in document order under the mouse wins.
        std::optional<std::pair<uint64_t, uint64_t>> hit;
        for (uint64_t j = 0; j < shapes.size(); ++j)
            for (uint64_t k = 0; k < shapes[j].size(); ++k)
                if (distance(toScreen(shapes[j][k].x, shapes[j][k].y), mouse) < vertexPickRadius)
                    hit = std::pair{j, k};
        // A point lying over the origin is picked in preference to it.
        const bool originHit = !hit && distance(origin, mouse) < originPickRadius;
        if (hit) {
            // A click on a selected point keeps the selection, so that all of it can be dragged.
            if (!isSelected(hit->first, hit->second)) {
                if (!ctrl) {
                    // The origin is dropped along with the points; otherwise dragging a newly
                    // picked point would move it as well.
                    shapeSelection.clear();
                    shapeOriginSelected = false;
                }
                shapeSelection.push_back(*hit);
            }
        } else if (originHit) {
            if (!ctrl)
                shapeSelection.clear();
            // The origin has no index pair, so it has a flag of its own and can be selected
            // together with points.
            shapeOriginSelected = true;
        } else if (!ctrl) {
            shapeSelection.clear();
            shapeOriginSelected = false;
        }
        // Recorded after the selection has been settled, so that the start positions match the
        // entries about to be dragged.
        shapeDragStartMouse = m;
        shapeDragStartOrigin = {shapeEditor.originX, shapeEditor.originY};
        shapeDragStarts.clear();
        for (const auto& entry : shapeSelection) {
            const ShapePoint* point = pointAt(entry);
            // An entry whose point is gone still gets a placeholder, which keeps the later entries
            // in step with the selection; the drag skips it through the same lookup.
            shapeDragStarts.push_back(point ? *point : ShapePoint{});
        }
        // A press on empty canvas changes the selection at most and starts no drag.
        shapeDragging = hit.has_value() || originHit;
    }
    if (shapeDragging && ImGui::IsMouseDown(ImGuiMouseButton_Left)) {
        // The offset counts from the press, not from the last frame, so snapping errors do not add
        // up. A point listed twice gets the same target both times and so moves only once.
        const double dx = m.x - shapeDragStartMouse.x;
        const double dy = m.y - shapeDragStartMouse.y;
        for (size_t i = 0; i < shapeSelection.size() && i < shapeDragStarts.size(); ++i)
            if (ShapePoint* point = pointAt(shapeSelection[i]))
                *point = snap(shapeDragStarts[i].x + dx, shapeDragStarts[i].y + dy);
        if (shapeOriginSelected) {
            const ShapePoint moved = snap(shapeDragStartOrigin.x + dx, shapeDragStartOrigin.y + dy);
            shapeEditor.originX = moved.x;
            shapeEditor.originY = moved.y;
        }
    }
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
        shapeDragging = false;
    if (hovered && ImGui::IsMouseDragging(ImGuiMouseButton_Middle)) {
        shapePanX += io.MouseDelta.x;
        shapePanY += io.MouseDelta.y;
    }
    // The point is kept in a member because the menu stays open over later frames, while the mouse
    // moves to an item.
    if (hovered && ImGui::IsMouseReleased(ImGuiMouseButton_Right)) {
        shapeContextPoint = snap(m.x, m.y);
        ImGui::OpenPopup("shapeContext");
    }

    if (ImGui::BeginPopup("shapeContext")) {
        // Only points count here: with the origin alone selected, splitting and deleting stay
        // disabled.
        const bool any = !shapeSelection.empty();
        if (ImGui::MenuItem("Split Side(s)", nullptr, false, any))
            splitShapeSides();
        if (ImGui::MenuItem("Delete", nullptr, false, any))
            deleteShapeVertices();
        if (ImGui::MenuItem("Set Origin Here"))
            host_.command("shape origin " + fixedText(shapeContextPoint.x) + " " + fixedText(shapeContextPoint.y));
        // Puts the view back to one pixel per unit with (0, 0) at the canvas centre.
        if (ImGui::MenuItem("Zoom to Fit")) {
            shapeZoom = 1;
            shapePanX = 0;
            shapePanY = 0;
        }
        ImGui::EndPopup();
    }
}

} // namespace hv::editor
