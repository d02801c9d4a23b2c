#pragma once

#include <cstdint>
#include <set>

namespace hv {

class UModel;
class UObject;

// Texture mapping edits on surfaces of a level's model, each written back to the brush poly the surface
// came from (and the polys its link group heads) so that the next CSG rebuild maps them the same way.
// A selection is a set of surface indices, visited in ascending order; indices past the surfaces are
// skipped. Nothing opens an undo transaction or reports anything.

using SurfaceSelection = std::set<int32_t>;

// Copies the surface's texture, pans and flags (without 0x03010000 and 0xC0000000) to its brush poly e
// and to the later polys linked to e. Nothing for a surface without a brush actor, a model with a Polys
// list, or a brush poly index inside it.
void syncSurfToBrush(UModel& model, int32_t surf);
// As syncSurfToBrush, also writing the texture axes (`axes`) and the base point (`base`) carried into
// brush space. A brush frame without an inverse writes neither.
void syncSurfAxesToBrush(UModel& model, int32_t surf, bool axes, bool base);

void setSurfsTexture(UModel& model, const SurfaceSelection& selection, UObject* texture);
// flags = set | (flags & ~clear); only a surface whose flags changed is written back.
void setSurfsFlags(UModel& model, const SurfaceSelection& selection, uint32_t set, uint32_t clear);
// Absolute: the pans become du and dv cut to 16 bits; relative: they move by du and dv, wrapping in 16 bits.
void panSurfs(UModel& model, const SurfaceSelection& selection, int32_t du, int32_t dv, bool absolute);
// tU' = a·tU + b·tV, tV' = c·tU + d·tV, after scaling both axes to unit length when `normalise` is set.
// A surface whose axes would not be finite (a zero-length axis normalised) is left as it is.
void transformSurfTextures(UModel& model, const SurfaceSelection& selection, bool normalise, float a, float b,
                           float c, float d);

enum SurfaceAlignment : int32_t {
    AlignDefault = 0, // the brush poly's own default axes, through the brush frame
    AlignFloor = 1,   // world X and Y projected on the surface, base on the Z axis
    AlignWall = 2,    // along the wall and straight down
    AlignWallPan = 3, // base moved along the V axis to height 0
    AlignOneTile = 4, // mapping kept, written back
};
// Other modes do nothing.
void alignSurfs(UModel& model, const SurfaceSelection& selection, int32_t mode);

} // namespace hv
