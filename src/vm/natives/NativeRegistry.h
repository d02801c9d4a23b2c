#pragma once

#include "core/NativeFunction.h"

#include <cstdint>
#include <string_view>

namespace hv {

// Stores a native under its index (0 to 4095), replacing an earlier one; throws std::out_of_range for an
// index outside the table.
void registerNative(int32_t index, NativeFunction native);

// Stores a native under "class.function", both names lower-cased, replacing an earlier one. For natives
// found by class and function name: those without an index, or whose index slot is empty.
void registerNativeByName(std::string_view className, std::string_view functionName, NativeFunction native);

// The stand-in for a native nothing was registered for: it evaluates and drops the arguments, reports
// the native once per name, and resets the result to its default.
void unimplementedNative(UObject* object, Frame& frame, void* result);

// The native that runs a native function: by native index, else by class and function name; never null
// (the unimplemented-native stand-in when nothing was registered). Records the function as the one last
// resolved for its index.
NativeFunction resolveNative(UFunction* function);

} // namespace hv
