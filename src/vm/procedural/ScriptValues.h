#pragma once

#include "core/UObject.h"

#include <cstdint>
#include <cstring>

namespace hv {

// A script property's value at a bound offset of the object's property block. A block that is missing
// or too short for the value reads as zero, so a texture of an unexpected class cannot be over-read.
template <class T> T scriptValueAt(const UObject& object, std::uint64_t offset) {
    T value{};
    if (object.propertyBlock && object.propertyBlockSize >= 0 &&
        offset <= static_cast<std::uint64_t>(object.propertyBlockSize) &&
        sizeof(T) <= static_cast<std::uint64_t>(object.propertyBlockSize) - offset)
        std::memcpy(&value, object.propertyBlock + offset, sizeof(T));
    return value;
}

inline bool scriptBoolAt(const UObject& object, std::uint64_t offset) {
    return scriptValueAt<uint32_t>(object, offset) != 0;
}

} // namespace hv
