#pragma once

namespace hv {

// Tests and fuzzing only; the editor never calls it, and nothing is freed during a run. Frees every
// object, linker, package file, load queue entry, name counter and registry entry, and puts the VM record,
// the property-offset slots, the configuration store and the other process-wide caches back to their state
// before start-up, so that a fresh initRuntime or startRuntime can follow. The name table is kept: names
// stay valid. Must not run while script code runs.
void resetObjectSystem();

} // namespace hv
