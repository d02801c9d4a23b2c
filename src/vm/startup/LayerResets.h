#pragma once

#include "vm/startup/UpperLayer.h"

namespace hv {

// Adds the reset of a layer's process-wide state; each layer adds its own at static initialisation. The
// runtime reset (vm/startup/RuntimeReset.h) runs them before the VM's own state and the objects go, the
// highest layer first: a cache of a higher layer may name what a lower one frees. A reset added twice runs
// once.
void addLayerReset(UpperLayer layer, void (*reset)());

// Runs the resets added, the highest layer's first, a layer's in the order they were added.
void runLayerResets();

} // namespace hv
