#pragma once

#include "core/NativeFunction.h"

#include <cstdint>
#include <span>

namespace hv::vm {

// A system native and the number bytecode calls it by.
struct NumberedNative {
    int32_t number;
    NativeFunction function;
};

// A system native found by class and function name.
struct NamedNative {
    const char* className;
    const char* functionName;
    NativeFunction function;
};

// The natives of each family.
std::span<const NumberedNative> operatorNatives();
std::span<const NumberedNative> floatNatives();
std::span<const NumberedNative> stringNatives();
std::span<const NumberedNative> vectorNatives();
std::span<const NamedNative> vectorNamedNatives();
std::span<const NumberedNative> objectNatives();
std::span<const NamedNative> objectNamedNatives();

} // namespace hv::vm
