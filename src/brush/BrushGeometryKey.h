#pragma once

#include <cstdint>

namespace hv {

class UModel;
class UObject;

// A 64-bit FNV-1a hash of what places a brush's corners in the world: per poly of the model its vertex
// count (8 bytes) and its vertices, then the actor's Location, Rotation and PrePivot and both scale
// records field by field (factors, sheer rate, sheer axis), every value as its little-endian bytes. Any
// change of a vertex, of the poly structure or of the frame changes it; equal inputs give equal keys.
uint64_t brushGeometryKey(const UObject& actor, const UModel& model);

} // namespace hv
