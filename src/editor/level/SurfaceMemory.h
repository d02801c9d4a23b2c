#pragma once

#include "brush/SurfaceTools.h"

#include <cstddef>
#include <cstdint>

namespace hv::editor {

// A second set of surfaces the designer keeps beside the selection and combines with it. The memory
// outlives the model it was taken from, so what it gives back is cut to the surfaces the current model
// has: an index that is negative or not below the surface count is dropped.
class SurfaceMemory {
public:
    const SurfaceSelection& surfaces() const { return surfaces_; }
    // The memory becomes a copy of the selection.
    void remember(const SurfaceSelection& selection) { surfaces_ = selection; }
    // The selection becomes a copy of the memory's surfaces below the count.
    void recall(SurfaceSelection& selection, size_t surfaceCount) const;
    // Replaces the selection with its union (operation 0), intersection (1) or symmetric difference (any
    // other) with the memory, keeping the surfaces below the count; the memory stays as it is.
    void combine(SurfaceSelection& selection, int32_t operation, size_t surfaceCount) const;

private:
    SurfaceSelection surfaces_;
};

} // namespace hv::editor
