#pragma once

#include "core/Vector.h"
#include "geometry/Coords.h"

#include <cstdint>

namespace hv {

class UObject;

// A brush actor's frame: MainScale, Rotation and PostScale make the linear map F (brushCoords), and a
// brush-space point p lands in the world at Location + F(p − PrePivot). These functions read and write
// the actor's properties through the bound offsets; undo and redraw are the callers' business.

Vector brushScale(const UObject& actor);
// MainScale's factors only; its sheer and PostScale stay.
void setBrushScale(UObject& actor, const Vector& scale);
// Negates one MainScale factor: axis 0 X, 1 Y, any other value Z.
void mirrorBrushScale(UObject& actor, int32_t axis);
// MainScale and PostScale become the identity record.
void resetBrushScale(UObject& actor);
void resetBrushRotation(UObject& actor);
// Both scale records identity; Location, Rotation and PrePivot zero.
void resetBrushTransform(UObject& actor);

// True when F has an inverse worth using: the six scale factors are finite and non-zero and both sheer
// rates are finite (an infinite rate stays infinite through the quantisation).
bool brushFrameInvertible(const UObject& actor);

Vector brushToWorld(const UObject& actor, const Vector& point);
// PrePivot + F⁻¹(point − Location). Never a non-finite point: without an inverse, a division by a zero
// (or non-finite) factor gives 0 for that component, and any component that still ends non-finite is 0.
Vector worldToBrush(const UObject& actor, const Vector& point);

// Moves the pivot to the world point so that every brush-space point keeps its world position. Without an
// inverse frame nothing changes and the result is false.
bool setBrushPivot(UObject& actor, const Vector& point);
// Moves the pivot back to the brush origin; every brush-space point keeps its world position.
void resetBrushPivot(UObject& actor);

// Bakes F into the polys of the actor's model so that the brush stays in place with identity scales and
// rotation: each poly through the frame (winding reversed when F mirrors), normal recomputed, base on its
// first vertex; PrePivot through F; bounds updated. Nothing happens without a model and its poly list.
// A frame without an inverse (a zero factor) still flattens the polys, but each poly keeps its texture
// axes and a normal that cannot be computed becomes zero, so nothing non-finite reaches the surfaces.
void applyBrushTransform(UObject& actor);

// The scale record at a Scale property's offset, written in place.
void setScaleProperty(UObject& actor, uint64_t offset, const Scale& scale);

} // namespace hv
