#pragma once

#include "core/UObject.h"

#include <cstdint>
#include <cstring>

namespace hv {

// True when the object's property block holds `size` bytes at `offset`.
inline bool blockHolds(const UObject& object, std::uint64_t offset, std::uint64_t size) {
    return object.propertyBlock && object.propertyBlockSize >= 0 &&
           offset <= static_cast<std::uint64_t>(object.propertyBlockSize) &&
           size <= static_cast<std::uint64_t>(object.propertyBlockSize) - offset;
}

// A script property's value at a bound offset of the object's property block. A block that is missing
// or too short for the value reads as zero, so a texture of an unexpected class cannot be over-read.
template <class T> T scriptValueAt(const UObject& object, std::uint64_t offset) {
    T value{};
    if (blockHolds(object, offset, sizeof(T)))
        std::memcpy(&value, object.propertyBlock + offset, sizeof(T));
    return value;
}

// Writes a value at a bound offset; nothing when the block is missing or too short for it.
template <class T> void setScriptValueAt(UObject& object, std::uint64_t offset, const T& value) {
    if (blockHolds(object, offset, sizeof(T)))
        std::memcpy(object.propertyBlock + offset, &value, sizeof(T));
}

inline bool scriptBoolAt(const UObject& object, std::uint64_t offset) {
    return scriptValueAt<uint32_t>(object, offset) != 0;
}

} // namespace hv
