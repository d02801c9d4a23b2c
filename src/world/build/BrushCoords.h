#pragma once

#include "geometry/Coords.h"

namespace hv {

class UModel;
class UObject;

// The actor's Brush property as a model; null when it is empty or refers to something else.
UModel* brushModelOf(const UObject& actor);

// The Scale struct property at `offset` of the actor's property block (zero when out of the block).
Scale scaleProperty(const UObject& actor, uint64_t offset);

// The frames of a brush actor from its MainScale, Rotation and PostScale (geometry/Coords.h, brushFrames):
// brush-to-world into `coords`, world-to-brush into `uncoords` (either may be null). Returns the
// orientation, 0 when a scale factor is zero or not a number; callers skip such a brush.
float brushCoords(const UObject& actor, ModelCoords* coords, ModelCoords* uncoords);

} // namespace hv
