#pragma once

#include <cstdint>

namespace hv {

// Tests and fuzzing only, never during a run: frees every object, linker and package file and replaces the
// object system by an empty one, with the deletion generation and the linker serial counter back at 0.
void clearObjectSystem();

// How many times the object system has been cleared. A cache of a higher layer that keeps object addresses
// drops them when this changes: a new object may reuse a freed one's address.
uint64_t objectSystemGeneration();

} // namespace hv
