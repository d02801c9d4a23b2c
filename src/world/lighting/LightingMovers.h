#pragma once

#include "geometry/Poly.h"

#include <cstdint>
#include <vector>

namespace hv {

class LightingModel;
class UObject;

// A mover's brush polys taken to the world where the mover stands, ready to be merged into lighting models
// without reading the mover again.
struct PlacedMover {
    UObject* mover = nullptr;
    bool hasPolys = false;   // the mover has a brush model with a Polys object
    bool filterable = false; // its brush frame is sound: a degenerate one would put planes that are not
                             // numbers into the tree
    uint32_t extraFlags = 0; // SpecialLit when the mover's bSpecialLit is set
    std::vector<Poly> polys; // in the world, in the order of the brush's Polys list
};

// Takes every poly of the mover's brush to the world through the mover's brush frame, PrePivot and Location.
PlacedMover placeMoverPolys(UObject& mover);

// Merges the placed polys into the lighting model: each becomes a surface (special lit when the mover's
// bSpecialLit was set) and, with `filterIntoBsp`, nodes where it lies in open space. A brush whose frame has
// a zero or invalid scale factor gives surfaces but no nodes. Nothing without a brush model with a Polys
// object.
void addPlacedMover(LightingModel& model, const PlacedMover& placed, bool filterIntoBsp);

// placeMoverPolys, then addPlacedMover.
void addMover(LightingModel& model, UObject& mover, bool filterIntoBsp);

} // namespace hv
