#pragma once

namespace hv {

// Tests and fuzzing only; the editor never calls it, and nothing is freed during a run. Frees every
// object, linker, package file, load queue entry, name counter and registry entry, and puts the VM record,
// the property-offset slots, the configuration store and the other process-wide caches back to their state
// before start-up, so that a fresh initRuntime or startRuntime can follow. The name table is kept: names
// stay valid. Must not run while script code runs. Runs each layer's own reset, from the top: those the
// layers above the VM added (vm/startup/LayerResets.h), the VM's, the geometry's, the object system's, the
// core's.
void resetObjectSystem();

// The VM layer's own process-wide state back to its state before start-up: the prepared code, the storage
// types, the VM records, the property-offset slots, the error reporting, the start-up steps, the script
// random source and the procedural textures' noise. Its parts are defined beside their state
// (vm/startup/RuntimeResetParts.h).
void resetVmState();

} // namespace hv
