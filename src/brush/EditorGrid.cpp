/*
 * Holds the single grid record, created on the first call, for callers to read or change.
 */
#include "brush/EditorGrid.h"

namespace hv {

EditorGrid* editorGrid() {
    static EditorGrid grid;
    return &grid;
}

} // namespace hv
