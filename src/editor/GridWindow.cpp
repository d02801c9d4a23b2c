/*
 * Draws the grid settings window and writes edits straight into the grid object that editorGrid
 * returns.
 */
#include "Editor.h"

#include "brush/EditorGrid.h"

#include <imgui.h>

namespace hv::editor {

void Editor::gridWindow() {
    if (!gridWindowOpen)
        return;
    EditorGrid& grid = *editorGrid();
    if (ImGui::Begin("Grid", &gridWindowOpen, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Checkbox("Snap to grid", &grid.snap);
        float size = grid.gridSize.x;
        if (ImGui::InputFloat("Grid size", &size, 1.0f, 16.0f, "%.0f")) {
            // A size below 1 (or not a number) would make snapping divide by nothing useful.
            size = size >= 1.0f ? size : 1.0f;
            // The field shows x only, so an edit overwrites y and z with the same size.
            grid.gridSize = {size, size, size};
        }
        ImGui::Checkbox("Snap rotation", &grid.rotationSnap);
        int angle = grid.rotationGrid.yaw;
        if (ImGui::InputInt("Rotation grid", &angle, 256, 1024)) {
            // Zero and negative entries become 1.
            angle = angle > 0 ? angle : 1;
            grid.rotationGrid = {angle, angle, angle};
        }
    }
    // ImGui needs End even when Begin returned false, as for a collapsed window.
    ImGui::End();
}

} // namespace hv::editor
