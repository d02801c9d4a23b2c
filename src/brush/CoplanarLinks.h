#pragma once

namespace hv {

class UModel;

// Regroups the model's polys by plane when `force` is set or the model is not linked yet: every iLink
// starts at its own index, and each group head (ascending) takes every later ungrouped poly with the same
// texture object whose normal faces its way (dot above 0.9999) and whose base lies within 0.001 of its
// plane (both strict). Opposite faces stay apart. The bounds are refreshed in every case.
void linkCoplanarPolys(UModel& model, bool force);

} // namespace hv
