#pragma once

#include "core/UObject.h"

#include <cstdint>
#include <cstring>

namespace hv {

// True when a value of T at `offset` lies inside the object's property block.
template <class T> bool blockHolds(const UObject& object, std::uint64_t offset) {
    return object.propertyBlock && object.propertyBlockSize >= 0 &&
           offset <= static_cast<std::uint64_t>(object.propertyBlockSize) &&
           sizeof(T) <= static_cast<std::uint64_t>(object.propertyBlockSize) - offset;
}

// A script property's value at a bound offset of the object's property block. A block that is missing
// or too short for the value reads as zero, so a texture of an unexpected class cannot be over-read; so
// does an unbound slot (unboundOffset lies past every block).
template <class T> T scriptValueAt(const UObject& object, std::uint64_t offset) {
    T value{};
    if (blockHolds<T>(object, offset))
        std::memcpy(&value, object.propertyBlock + offset, sizeof(T));
    return value;
}

// Writes a script property's value at a bound offset; a block that is missing or too short, or an unbound
// slot, leaves it alone.
template <class T> void setScriptValueAt(UObject& object, std::uint64_t offset, const T& value) {
    if (blockHolds<T>(object, offset))
        std::memcpy(object.propertyBlock + offset, &value, sizeof(T));
}

inline bool scriptBoolAt(const UObject& object, std::uint64_t offset) {
    return scriptValueAt<uint32_t>(object, offset) != 0;
}

} // namespace hv
