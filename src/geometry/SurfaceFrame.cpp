/*
 * Resolves a surface's four pool indices into vectors, the base from the points and the rest from
 * the vectors.
 */
#include "geometry/SurfaceFrame.h"

#include "geometry/BspModel.h"

#include <cstddef>
#include <vector>

namespace hv {

namespace {

// Returns a copy, so the result does not dangle when the pool grows.
Vector entryOf(const std::vector<Vector>& pool, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < pool.size() ? pool[static_cast<size_t>(index)]
                                                                  : Vector{};
}

} // namespace

SurfaceFrame surfaceFrame(const BspModel& model, const BspSurf& surf) {
    return {entryOf(model.points, surf.basePoint), entryOf(model.vectors, surf.normalVector),
            entryOf(model.vectors, surf.textureUVector), entryOf(model.vectors, surf.textureVVector)};
}

} // namespace hv
