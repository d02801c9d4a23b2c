#pragma once

#include "core/Vector.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "world/build/BrushCoords.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace hv {

// Checked reads of a level model's surfaces and pools for the surface tools.

inline BspSurf* surfaceAt(UModel& model, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < model.surfs.size() ? &model.surfs[index] : nullptr;
}

inline std::optional<Vector> poolEntry(const std::vector<Vector>& pool, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= pool.size())
        return std::nullopt;
    return pool[index];
}

// The brush model whose poly `surf.brushPoly` the surface came from, or null when the surface has no
// brush actor, the actor no model with a Polys list, or the index lies outside its polys.
inline UModel* surfaceBrushModel(const BspSurf& surf) {
    UModel* brush = surf.actor != nullptr ? brushModelOf(*surf.actor) : nullptr;
    if (brush == nullptr || brush->polys == nullptr || surf.brushPoly < 0 ||
        static_cast<size_t>(surf.brushPoly) >= brush->polys->polys.size())
        return nullptr;
    return brush;
}

} // namespace hv
