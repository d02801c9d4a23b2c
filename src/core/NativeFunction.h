#pragma once

namespace hv {

class UObject;
class UFunction;
struct Frame;

// A native implementation of a script function: called with the object the call is made on, the caller's
// frame positioned at the first argument expression, and the address of the result (null when unwanted).
using NativeFunction = void (*)(UObject* object, Frame& frame, void* result);

// The native that runs a native function, from the native-function registry (src/vm/NativeRegistry.cpp):
// by native index, else by class and function name; never null (the unimplemented-native stand-in when
// nothing was registered).
NativeFunction resolveNative(UFunction* function);

} // namespace hv
