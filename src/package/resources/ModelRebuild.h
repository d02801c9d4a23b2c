#pragma once

#include "geometry/BspBuild.h"

#include <cstdint>

namespace hv {

class UModel;

// polysFromBsp into the model's Polys list, made when missing; nothing when none can be made.
void polysFromBsp(const BuildContext& build, UModel& model, bool keepLinks, int32_t node);

// Rebuilds the subtree of `node` from its own polygons: collected with their links, merged, built with
// Good, balance 12 and `kind`, then refreshed keeping every surface. The Polys list keeps the polygons.
void repartitionSubtree(BuildContext& build, UModel& model, int32_t node, BspBuildKind kind);

// The model's bounding box and sphere from its Polys list, for the editor after brush edits.
void refreshBounds(UModel& model);

} // namespace hv
