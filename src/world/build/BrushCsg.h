#pragma once

#include <cstdint>

namespace hv {

struct BuildContext;
class UModel;
class ULevel;
class UObject;

// Adds (operation 1) or subtracts (2) the brush actor to the level's model, or cuts the actor's brush
// to its part inside (3) or outside (4) the level's solid space. `polyFlags` is or'ed into every brush
// poly and polys without a texture take the current texture; `buildBounds` rebuilds the level's bounds
// after an add or subtract. 0 when the actor has no brush model (or, for 3 and 4, no Polys object), for any
// other operation, for a brush with a zero scale factor and for one reaching outside the world extent, all
// without a change; otherwise the pieces discarded plus one. The build's discard count is reset first and
// holds this brush's discards afterwards.
int32_t csgBrush(BuildContext& build, UObject* actor, UModel& level, uint32_t polyFlags, int32_t operation,
                 bool buildBounds);

// True when the CSG would take the actor's brush: every vertex, carried through the actor's frame, finite
// and inside the world extent. True for an actor without a brush model, which the CSG passes over anyway.
bool brushInsideWorld(UObject* actor);

// Intersects (mode 0) or deintersects (1) the brush actor with the level, as a build of its own. False when
// the level, its model, the actor, the brush model or its Polys object is missing.
bool csgIntersectBrush(ULevel* level, UObject* actor, int32_t mode);

} // namespace hv
