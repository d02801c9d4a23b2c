#pragma once

namespace hv {

class LightingModel;
class UObject;

// Merges every poly of the mover's brush into the lighting model, taken to the world through the mover's
// brush frame, PrePivot and Location: each becomes a surface (special lit when the mover's bSpecialLit is
// set) and, with `filterIntoBsp`, nodes where it lies in open space. A brush whose frame has a zero or
// invalid scale factor gives surfaces but no nodes. Nothing without a brush model with a Polys object.
void addMover(LightingModel& model, UObject& mover, bool filterIntoBsp);

} // namespace hv
