/*
 * Merges a selection with the remembered surfaces through the standard set algorithms, which need
 * both ranges sorted.
 */
#include "editor/surfaces/SurfaceMemory.h"

#include <algorithm>
#include <iterator>

namespace hv::editor {

// With {1, 2} selected and {2, 3} remembered, operation 0 gives {1, 2, 3}, 1 gives {2}, and any
// other value gives {1, 3}.
void SurfaceMemory::combine(SurfaceSelection& selection, int32_t operation) const {
    SurfaceSelection combined;
    auto out = std::inserter(combined, combined.end());
    if (operation == 0)
        std::set_union(selection.begin(), selection.end(), surfaces_.begin(), surfaces_.end(), out);
    else if (operation == 1)
        std::set_intersection(selection.begin(), selection.end(), surfaces_.begin(), surfaces_.end(), out);
    else
        std::set_symmetric_difference(selection.begin(), selection.end(), surfaces_.begin(), surfaces_.end(),
                                      out);
    // Replaced only now, since the algorithms read selection while writing their output.
    selection = std::move(combined);
}

} // namespace hv::editor
