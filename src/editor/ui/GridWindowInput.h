#pragma once

#include <cstdint>

namespace hv {
struct EditorGrid;
}

namespace hv::editor {

// What the Grid window stores when its fields are edited: the size on all three axes, raised to at least
// 1 (a size that is not a number becomes 1); the rotation step on all three components, 1 for 0 or less.
void storeGridSizeInput(EditorGrid& grid, float size);
void storeRotationGridInput(EditorGrid& grid, int32_t step);

} // namespace hv::editor
