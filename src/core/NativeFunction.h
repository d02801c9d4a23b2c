#pragma once

namespace hv {

class UObject;
class UFunction;
struct Frame;

// A native implementation of a script function: called with the object the call is made on, the caller's
// frame positioned at the first argument expression, and the address of the result (null when unwanted).
using NativeFunction = void (*)(UObject* object, Frame& frame, void* result);

// The native that runs a native function. Until the native-function registry exists this finds nothing
// and returns null; the function then keeps no resolved native.
NativeFunction resolveNative(UFunction* function);

} // namespace hv
