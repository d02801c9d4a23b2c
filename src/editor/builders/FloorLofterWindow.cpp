// The Floor Lofter window with its row profile canvas, and the Height Map dialog. Grid changes go through
// "floor" lines; render scale, base depth and canvas drags write the grid directly.
#include "editor/builders/BuilderTools.h"
#include "editor/builders/BuilderWidgets.h"
#include "editor/harness/ScriptedInput.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace hv::editor {

namespace {

// A handle is picked when the mouse is less than this many pixels from its centre.
constexpr float floorPickRadius = 8;
// Drags set heights in multiples of this many units.
constexpr double floorHeightStep = 8;

} // namespace

// Buttons and checkboxes send command lines, so the limits and checks of floorCommand hold for
// them too.
void BuilderTools::floorLofterWindow() {
    if (!showFloorLofter)
        return;
    ImGui::SetNextWindowPos(ImVec2(760, 90), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(560, 440), ImGuiCond_FirstUseEver);
    // Begin returns false while the window is collapsed, but End must be called all the same.
    if (!ImGui::Begin("Floor Lofter", &showFloorLofter)) {
        ImGui::End();
        return;
    }
    FloorLofter& grid = floorLofter;
    // The checkboxes and the canvas index the grid's arrays by its cell counts, so the sizes are
    // settled before anything is drawn.
    grid.resizeGrid();

    ImGui::SetNextItemWidth(80);
    ImGui::InputInt("Grid X", &floorGridX, 1, 100);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(80);
    ImGui::InputInt("Grid Y", &floorGridY, 1, 100);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(80);
    ImGui::InputInt("Cell Size", &floorCellSize, 0, 100);
    ImGui::SameLine();
    // The command limits the sizes, so a typed 500 makes 32 cells while the input still shows 500.
    // It replaces the grid in place, so `grid` stays a valid reference and the rest of this frame
    // draws the new one.
    if (ImGui::Button("New"))
        host_.command("floor new " + std::to_string(floorGridX) + " " + std::to_string(floorGridY) + " " +
                      std::to_string(floorCellSize));

    ImGui::SetNextItemWidth(80);
    ImGui::InputDouble("Render Scale", &grid.renderScale, 0, 0, "%.6f");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(80);
    ImGui::InputDouble("Base Depth", &grid.baseDepth, 0, 0, "%.6f");

    // Read after the "New" button, so that the slider already has the new grid's range.
    const int32_t topRow = std::max(grid.cellsY, 0);
    ImGui::SetNextItemWidth(200);
    ImGui::SliderInt("Level", &floorLevel, 0, topRow, "%d");
    // A slider accepts typed values beyond its ends, and the grid may have shrunk since the last
    // frame, so the row is clamped before it serves as an index.
    floorLevel = std::clamp(floorLevel, 0, topRow);

    // The top vertex row has no cells above it.
    if (floorLevel < grid.cellsY) {
        ImGui::TextUnformatted("Reverse triangles:");
        for (int32_t c = 0; c < grid.cellsX; ++c) {
            ImGui::SameLine();
            // The checkboxes share one label, and ImGui tells them apart by the column pushed
            // here.
            ImGui::PushID(c);
            // The checkbox toggles this copy only; the command flips the stored flag, so one click
            // changes it once.
            bool ticked =
                grid.reversed[static_cast<size_t>(floorLevel) * static_cast<size_t>(grid.cellsX) +
                              static_cast<size_t>(c)] != 0;
            if (ImGui::Checkbox("##reverse", &ticked))
                host_.command("floor reverse " + std::to_string(c) + " " + std::to_string(floorLevel));
            ImGui::PopID();
        }
    }

    pathField("##floorImage", floorImagePath, 260);
    ImGui::SameLine();
    if (ImGui::Button("Get Height Map") && !floorImagePath.empty())
        host_.command("floor heightmap " + floorImagePath + " 16");
    ImGui::SameLine();
    if (ImGui::Button("Build"))
        host_.command("floor build");

    // The canvas takes the space that is left, so it comes after the other items.
    floorCanvas();
    ImGui::End();
}

// Shows the vertex row `floorLevel` from the side, heights upward, and lets one handle at a time
// be dragged up or down. Both axes use the same scale, so the profile keeps its proportions.
void BuilderTools::floorCanvas() {
    const FloorLofter& grid = floorLofter;
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    // ImGui does not accept an invisible button of zero size, and the scale below needs more than
    // 40 pixels of width to stay positive.
    const ImVec2 size(std::max(avail.x, 64.0f), std::max(avail.y, 64.0f));
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // The button claims the area, so a drag that starts on the canvas does not move the window.
    ImGui::InvisibleButton("floorCanvas", size);
    const bool hovered = ImGui::IsItemHovered();
    if (host_.registerRegion)
        host_.registerRegion("floorcanvas", PaneRegion{origin.x, origin.y, size.x, size.y});

    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(origin.x + size.x, origin.y + size.y);
    draw->AddRectFilled(origin, end, IM_COL32(24, 24, 28, 255));

    const double span = grid.cellSize * grid.cellsX;
    // Fits the row between margins of 20 pixels: 4 cells of 64 span 256 units, so a canvas 552
    // pixels wide gives 512 / 256 = 2 pixels per unit. A span under 1 counts as 1, which avoids a
    // division by zero.
    const double scale = span >= 1 ? (size.x - 40) / span : size.x - 40;
    const double cx = origin.x + size.x / 2;
    const double cy = origin.y + size.y / 2;
    const auto px = [](double v) { return static_cast<float>(v); };
    // Screen y grows downward, so a positive base depth lies below the line for height 0.
    const float baseY = px(cy + grid.baseDepth * scale);
    draw->AddLine(ImVec2(origin.x, baseY), ImVec2(end.x, baseY), IM_COL32(200, 120, 60, 255), 1.5f);
    draw->AddLine(ImVec2(origin.x, px(cy)), ImVec2(end.x, px(cy)), IM_COL32(60, 60, 72, 255), 1.0f);

    // A row outside the grid, or a dragged column a new grid no longer has, shows and moves nothing.
    const bool rowShown = floorLevel >= 0 && floorLevel <= grid.cellsY && grid.cellsX >= 0 &&
                          grid.heights.size() == static_cast<size_t>(grid.cellsX + 1) *
                                                     static_cast<size_t>(std::max(grid.cellsY, 0) + 1);
    // The drag index is dropped before drawing and dragging use it; column cellsX is still valid,
    // being the last vertex.
    if (!rowShown || floorDragVertex > grid.cellsX)
        floorDragVertex = -1;
    // The row is centred on the canvas: with 4 cells of 64 at scale 2, column 1 is (64 - 128) * 2
    // = 128 pixels left of the centre, and a height of 32 puts it 64 pixels above the line for
    // height 0.
    const auto handle = [&](int32_t i) {
        return ImVec2(px((i * grid.cellSize - span * 0.5) * scale + cx),
                      px(cy - floorLofter.height(i, floorLevel) * scale));
    };
    if (rowShown) {
        for (int32_t i = 0; i <= grid.cellsX; ++i) {
            const ImVec2 p = handle(i);
            draw->AddLine(p, ImVec2(p.x, baseY), IM_COL32(70, 70, 84, 255), 1.0f);
            if (i < grid.cellsX)
                draw->AddLine(p, handle(i + 1), IM_COL32(220, 220, 220, 255), 1.5f);
            const ImU32 colour = i == floorDragVertex ? IM_COL32(255, 220, 80, 255) : IM_COL32(120, 200, 255, 255);
            draw->AddRectFilled(ImVec2(p.x - 3, p.y - 3), ImVec2(p.x + 3, p.y + 3), colour);
        }
    }

    // Dragging turns the mouse's y back into a height and rounds it: 45 pixels above the line for
    // height 0 at scale 2 is 22.5 units, which becomes 24. The height follows the mouse itself, so
    // a press alone can already change it.
    const ImVec2 mouse = ImGui::GetMousePos();
    // Only the press must be on the canvas; the drag goes on when the mouse leaves it.
    if (rowShown && hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
        floorDragVertex = -1;
        for (int32_t i = 0; i <= grid.cellsX; ++i) {
            const ImVec2 p = handle(i);
            // The loop does not stop at a hit, so where handles overlap the highest column wins.
            if (std::hypot(p.x - mouse.x, p.y - mouse.y) < floorPickRadius)
                floorDragVertex = i;
        }
    }
    // A span too wide for a double leaves no scale to drag by.
    if (floorDragVertex >= 0 && scale > 0 && ImGui::IsMouseDown(ImGuiMouseButton_Left))
        floorLofter.height(floorDragVertex, floorLevel) =
            floorHeightStep * std::round((cy - mouse.y) / scale / floorHeightStep);
    // Tested without regard to hovering, so a release outside the canvas ends the drag too.
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
        floorDragVertex = -1;
}

// Only collects the values; heightMapCommand loads the image and builds. The same fields are the
// fallbacks for a typed "heightmap" line.
void BuilderTools::heightMapDialog() {
    if (!showHeightMapDialog)
        return;
    ImGui::SetNextWindowPos(ImVec2(340, 640), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 180), ImGuiCond_FirstUseEver);
    if (!ImGui::Begin("Height Map", &showHeightMapDialog)) {
        ImGui::End();
        return;
    }
    ImGui::TextWrapped("Builds a terrain brush from a greyscale BMP or PCX image: one vertex per pixel.");
    pathField("Image", heightMapPath, 0);
    ImGui::InputDouble("Step Size", &heightMapStep, 0, 0, "%.6f");
    ImGui::InputDouble("Height Scale", &heightMapScale, 0, 0, "%.6f");
    ImGui::InputDouble("Base Depth", &heightMapBase, 0, 0, "%.6f");
    // The numbers are written as plain decimals with six places, 64 as 64.000000. An empty path
    // sends nothing, since the step size would then be read as the path.
    if (ImGui::Button("Build") && !heightMapPath.empty())
        host_.command("heightmap " + heightMapPath + " " + fixedText(heightMapStep) + " " +
                      fixedText(heightMapScale) + " " + fixedText(heightMapBase));
    ImGui::End();
}

} // namespace hv::editor
