#pragma once

namespace hv {

class UObject;
class UFunction;
struct Frame;

// A native implementation of a script function: called with the object the call is made on, the caller's
// frame positioned at the first argument expression, and the address of the result (null when unwanted).
using NativeFunction = void (*)(UObject* object, Frame& frame, void* result);

// Finds the native that runs a native function when the function is linked. The VM's native registry
// installs its resolver before main runs; without one a linked function keeps no native, and the VM
// resolves it on its first call.
using NativeResolver = NativeFunction (*)(UFunction* function);
void setNativeResolver(NativeResolver resolver);
NativeFunction resolveLinkedNative(UFunction* function);

} // namespace hv
