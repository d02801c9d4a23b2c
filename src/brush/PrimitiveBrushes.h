#pragma once

#include "brush/BuilderPoly.h"

#include <cstdint>
#include <vector>

namespace hv {

class UObject;
class UPolys;

// Replaces the list's polys by those made from the builder polys (fans past 16 corners, as a finished
// builder brush has them), each given `texture` and its own link group. Unlike a builder this touches no
// actor: no group, snap or pivot, no merge. False, with the list unchanged, when a poly uses an index
// outside `vertices` or a non-finite vertex.
bool setBrushPolys(UPolys& polys, const std::vector<Vector>& vertices,
                   const std::vector<BuilderPoly>& builderPolys, UObject* texture);

// A box of sizeX × sizeY × sizeZ centred on the origin; vertex 4i + 2j + l has the signs (i, j, l).
void makeCubeBrush(UPolys& polys, UObject* texture, float sizeX, float sizeY, float sizeZ);

// The most sides a cylinder gets; more would overflow the vertex count and exhaust memory.
inline constexpr int32_t maxCylinderSides = 1 << 20;
// The side count a cylinder is built with: raised to 3, lowered to maxCylinderSides.
int32_t cylinderSides(int32_t sides);
// A cylinder along Z of cylinderSides(sides) walls, its first edge at
// (0, radius) and the angle growing towards +X; "Wall" quads and two "Cap" polys.
void makeCylinderBrush(UPolys& polys, int32_t sides, UObject* texture, float radius, float height);

// One two-sided, non-solid "Sheet" quad of width × height in the XY plane.
void makeSheetBrush(UPolys& polys, UObject* texture, float width, float height);

} // namespace hv
