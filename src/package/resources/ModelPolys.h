#pragma once

#include "geometry/BspBuild.h"

namespace hv {

class UModel;
class UPolys;

// The model's Polys object, made as an "Engine.Polys" object beside the model's package when it has
// none; null when the model has no outer object or no Polys object could be made.
UPolys* ensurePolys(UModel& model);
void createPolys(UModel& model);

// emptyModel of the model's arrays; with `polysToo` its Polys list is emptied as well.
void emptyModel(UModel& model, bool all, bool polysToo);

// The model's bounding box and sphere from the vertices of its Polys list.
void updateBounds(UModel& model);

// mergeCoplanars over the model's Polys list (nothing without a Polys object).
void mergeCoplanars(UModel& model, bool remapLinks, bool ignoreTextureAxes);

// buildBsp over the model's Polys list (nothing is built without a Polys object).
void buildBsp(BuildContext& build, UModel& model, BspSplitMode mode, int32_t balance, BspBuildKind kind);

} // namespace hv
