/*
 * Rounds positions to the nearest multiple of the editor's grid size, axis by axis, reading the
 * grid settings afresh at each call to snapToGrid.
 */
#include "brush/GridSnap.h"

#include "brush/EditorGrid.h"

#include <cmath>

namespace hv {

float snapCoordinate(float x, float g) {
    return g == 0.0f || !std::isfinite(g) ? x : g * std::floor((x + 0.5f * g) / g);
}

Vector snapToGrid(const Vector& v) {
    const EditorGrid& grid = *editorGrid();
    if (!grid.snap)
        return v;
    return {snapCoordinate(v.x, grid.gridSize.x), snapCoordinate(v.y, grid.gridSize.y),
            snapCoordinate(v.z, grid.gridSize.z)};
}

} // namespace hv
