#pragma once

#include <cstdint>

namespace hv {

class UClass;
class ULevel;
class UModel;
class UObject;

// A new object of the class in `outer`, unnamed, marked loaded (nothing reads it from a package); null
// without a class.
UObject* newLoadedObject(UClass* cls, UObject* outer, uint32_t objectFlags);

// A new model in `outer`, with `objectFlags`, holding a copy of the brush's polys: polys without a
// texture get the current texture, every iBrushPoly becomes −1, links are kept. Null when the brush has
// no model, no Polys list or no polys, or the objects cannot be made.
UModel* duplicateBrushModel(UObject& brush, UObject* outer, uint32_t objectFlags);

// Places a copy of the builder brush in the level as a static brush with CSG operation `operation`
// (1 add, 2 subtract) and `polyFlags`, and runs its CSG into the level's model at once. Null on failure;
// objects made before a failing step stay in the package unreferenced. When the CSG throws, the actor is
// taken off the level's list again and the actor, its model and its Polys are marked pending kill before
// the exception goes on.
UObject* addBrush(ULevel* level, UObject* builderBrush, int32_t operation, uint32_t polyFlags);

// Places a copy of the builder brush in the level as a mover of `moverClass` when that derives from
// Engine.Mover (else of Engine.Mover itself) with its own BSP and no CSG, at its first valid key. Null
// on failure, as addBrush.
UObject* addMover(ULevel* level, UObject* builderBrush, UClass* moverClass);

} // namespace hv
