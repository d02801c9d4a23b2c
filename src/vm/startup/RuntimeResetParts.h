#pragma once

// The parts of the vm layer's state that resetObjectSystem (vm/startup/RuntimeReset.h) puts back, each
// defined beside the state it clears. Tests and fuzzing only.

namespace hv {

// Every slot of the five offset tables back to unboundOffset, as before start-up (OffsetBinding.cpp).
void unbindOffsets();

// Forgets every property's storage type, before the objects they name are freed (StorageTypes.cpp).
void clearStorageTypes();

// Both halves of start-up may run again (Runtime.cpp).
void forgetRuntimeStart();

namespace vm {

// The default critical-error handler again, and no script warning printed yet (ErrorReporting.cpp).
void resetErrorReporting();

} // namespace vm

} // namespace hv
