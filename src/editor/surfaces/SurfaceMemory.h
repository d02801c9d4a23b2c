#pragma once

#include "brush/SurfaceTools.h"

#include <cstdint>

namespace hv::editor {

// A second set of surfaces the designer keeps beside the selection and combines with it.
class SurfaceMemory {
public:
    const SurfaceSelection& surfaces() const { return surfaces_; }
    // The memory becomes a copy of the selection.
    void remember(const SurfaceSelection& selection) { surfaces_ = selection; }
    // The selection becomes a copy of the memory.
    void recall(SurfaceSelection& selection) const { selection = surfaces_; }
    // Replaces the selection with its union (operation 0), intersection (1) or symmetric difference (any
    // other) with the memory; the memory stays as it is.
    void combine(SurfaceSelection& selection, int32_t operation) const;

private:
    SurfaceSelection surfaces_;
};

} // namespace hv::editor
