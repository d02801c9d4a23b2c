/*
 * Draws the Grid window and writes its edits straight into the shared editor grid. The checkboxes
 * work directly on the grid's flags, while the number fields edit local copies that reach the grid
 * only through the store functions, which enforce the minimum of 1.
 */
#include "editor/ui/EditorUi.h"
#include "editor/ui/GridWindowInput.h"

#include "brush/EditorGrid.h"

#include <imgui.h>

namespace hv::editor {

void storeGridSizeInput(EditorGrid& grid, float size) {
    // Written so that NaN fails the test: snapping by a size below 1 or by NaN is never wanted.
    size = size >= 1.0f ? size : 1.0f;
    grid.gridSize = {size, size, size};
}

void storeRotationGridInput(EditorGrid& grid, int32_t step) {
    step = step > 0 ? step : 1;
    grid.rotationGrid = {step, step, step};
}

void EditorUi::gridWindow() {
    if (!gridWindowOpen_)
        return;
    EditorGrid& grid = *editorGrid();
    if (ImGui::Begin("Grid", &gridWindowOpen_, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::Checkbox("Snap to grid", &grid.snap);
        // One component stands for all three, x here and yaw below; an edit makes them equal.
        float size = grid.gridSize.x;
        if (ImGui::InputFloat("Grid size", &size, 1.0f, 16.0f, "%.0f"))
            storeGridSizeInput(grid, size);
        ImGui::Checkbox("Snap rotation", &grid.rotationSnap);
        int step = grid.rotationGrid.yaw;
        if (ImGui::InputInt("Rotation grid", &step, 256, 1024))
            storeRotationGridInput(grid, step);
    }
    ImGui::End();
}

} // namespace hv::editor
