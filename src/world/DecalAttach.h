#pragma once

#include "core/Vector.h"

namespace hv {

class UObject;
class World;

// Lays the decal actor's texture square on the level surface `distance` units behind it (along its
// rotation) into the world's decalAttachments and, for a MultiDecalLevel above 0 (capped at 4 and written
// back), on the neighbouring surfaces its grid of probes finds. A zero orientation turns the square at
// random. False, with no square recorded, when no surface that takes decals is found; the level is still
// capped and the random draws still made.
bool attachDecal(World& world, UObject* decal, float distance, const Vector& orientation);

// Forgets the decal's squares.
void detachDecal(World& world, const UObject* decal);

} // namespace hv
