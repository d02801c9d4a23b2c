#pragma once

#include <cstdint>

namespace hv {
class UProperty;
class UStruct;
} // namespace hv

namespace hv::compiler {

// The 32-bit layout that the bytecode's size operands count in (a reference takes 4 bytes, a string 12,
// bools share words). It is not the layout of values in memory.

struct SizeAlign {
    uint32_t size = 0;
    uint32_t alignment = 1;
};

// One element of the property.
SizeAlign propertySizeAlign(const UProperty& property);
// The struct's size: its super scope's, then its own properties; a multiple of 4.
uint32_t structSize(const UStruct* structType);

} // namespace hv::compiler
