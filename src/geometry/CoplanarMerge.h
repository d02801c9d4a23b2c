#pragma once

#include "geometry/Poly.h"

#include <vector>

namespace hv {

// Joins polys of one link group that lie in one plane, face the same way (and, unless `ignoreTextureAxes`,
// share texture axes) and share an edge, while the result stays convex with at most 16 vertices; then
// drops the polys left without vertices. With `remapLinks` every link follows the poly it names to its new
// index (a link to a dropped poly goes to the first kept poly of its group). Every poly left carries
// PolyFlags::CoplanarGrouped. Nothing happens without a list.
void mergeCoplanars(std::vector<Poly>* polys, bool remapLinks, bool ignoreTextureAxes);

} // namespace hv
