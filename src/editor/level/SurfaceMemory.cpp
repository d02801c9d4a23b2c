/*
 * Gives a remembered surface set back, alone or merged with the current selection. Both methods
 * pass their result through dropMissingSurfaces, because the stored indices can come from a model
 * that had more surfaces.
 */
#include "editor/level/SurfaceMemory.h"

#include <algorithm>
#include <iterator>

namespace hv::editor {

namespace {

void dropMissingSurfaces(SurfaceSelection& selection, size_t surfaceCount) {
    std::erase_if(selection,
                  [&](int32_t index) { return index < 0 || static_cast<size_t>(index) >= surfaceCount; });
}

} // namespace

void SurfaceMemory::recall(SurfaceSelection& selection, size_t surfaceCount) const {
    selection = surfaces_;
    dropMissingSurfaces(selection, surfaceCount);
}

void SurfaceMemory::combine(SurfaceSelection& selection, int32_t operation, size_t surfaceCount) const {
    // Built in a separate set because the algorithms still read the selection while they write.
    SurfaceSelection combined;
    auto out = std::inserter(combined, combined.end());
    // With selection {1,2} and memory {2,3}, 0 gives {1,2,3}, 1 gives {2} and other values give
    // {1,3}.
    if (operation == 0)
        std::set_union(selection.begin(), selection.end(), surfaces_.begin(), surfaces_.end(), out);
    else if (operation == 1)
        std::set_intersection(selection.begin(), selection.end(), surfaces_.begin(), surfaces_.end(), out);
    else
        std::set_symmetric_difference(selection.begin(), selection.end(), surfaces_.begin(), surfaces_.end(),
                                      out);
    dropMissingSurfaces(combined, surfaceCount);
    selection = std::move(combined);
}

} // namespace hv::editor
