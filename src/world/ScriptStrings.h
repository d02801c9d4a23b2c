#pragma once

#include "core/PropertyKind.h"
#include "core/ScriptValues.h"
#include "core/UObject.h"

#include <cstdint>

namespace hv {

// The string property at a bound offset; null when the block is missing or too short, or the slot unbound.
inline ScriptString* scriptStringAt(UObject& object, std::uint64_t offset) {
    return blockHolds<ScriptString>(object, offset) ? reinterpret_cast<ScriptString*>(object.propertyBlock + offset)
                                                    : nullptr;
}

inline const ScriptString* scriptStringAt(const UObject& object, std::uint64_t offset) {
    return scriptStringAt(const_cast<UObject&>(object), offset);
}

// A copy of the string property at a bound offset; empty when it cannot be read.
inline ScriptString scriptStringValue(const UObject& object, std::uint64_t offset) {
    const ScriptString* text = scriptStringAt(object, offset);
    return text ? *text : ScriptString();
}

} // namespace hv
