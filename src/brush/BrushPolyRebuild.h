#pragma once

#include "core/Vector.h"
#include "geometry/Poly.h"

#include <vector>

namespace hv {

class UModel;
class UObject;

// Brings a brush model back to valid polys after its vertices were moved one by one: the two high flag
// bits cleared, repeated corners dropped, normals recomputed, polys that lost their flatness (a corner 0.1
// or more off the plane through the first) cut into a fan of triangles, every base on its first vertex,
// polys that became degenerate dropped; then the coplanar links regrouped. Nothing without a Polys list.
void rebuildBrushPolys(UModel& model);

// Copies of the actor's brush polys carried into the world through its frame (winding reversed when the
// frame mirrors); empty without a model and its Polys list.
std::vector<Poly> brushWorldPolys(const UObject& actor);

// Snaps every brush vertex to the world grid (per axis; a step of 0 or less leaves that axis alone),
// halves away from zero, then rebuilds the polys. False, with nothing changed, without a model and its
// Polys list or when the frame has no inverse (the snapped points could not be carried back).
bool snapBrushVertices(UObject& actor, const Vector& grid);

} // namespace hv
