#pragma once

#include "core/Name.h"

namespace hv {

class UFunction;
class UObject;
struct Frame;
struct VerifiedOp;

// Calls a function on an object from bytecode. On entry the frame's position is at the first argument
// expression of the call; on return it is after the closing end-of-parameters token. The return value is
// written to `result` when that is not null and the function returns a value. A null function evaluates
// and drops the arguments; a native function runs its native on the caller's frame.
// `call`, when not null, is the verified final call the frame's position is in: the arguments it keeps
// run from it while their bytes hold.
void callFunction(Frame& frame, UObject* object, UFunction* function, void* result,
                  const VerifiedOp* call = nullptr);

namespace vm {

// The function a virtual call of the name runs on the object: its current state's version first, then its
// class's; null for none or no object. A global call takes `inState` false: the class's version only.
UFunction* namedFunction(const UObject* object, Name name, bool inState);

} // namespace vm

} // namespace hv
