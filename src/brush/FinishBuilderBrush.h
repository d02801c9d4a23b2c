#pragma once

#include "brush/BuilderPoly.h"

#include <vector>

namespace hv {

class UObject;

// Writes a builder's output into the brush actor: Group; Rotation and Location snapped to the editor
// grids when their snapping is on; the pivot folded into Location (after the snap, so a brush with a
// pivot may end off the grid); the model's polys replaced by the built ones (more than 16 corners become
// a fan); coplanar polys merged on request, then linked. True when the model received the geometry.
// False with nothing changed when the actor, its model or the model's poly list is missing, or when a
// poly uses an index outside `vertices` or a non-finite vertex; `refusal` (when given) says which.
bool finishBuilderBrush(UObject* actor, const std::vector<Vector>& vertices,
                        const std::vector<BuilderPoly>& polys, Name group, bool mergeCoplanars,
                        BuilderRefusal* refusal = nullptr);

} // namespace hv
