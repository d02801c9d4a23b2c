#pragma once

// Writes a value into an object's property block at a bound offset: how the tests set up actors, textures
// and brushes without running script code.

#include "core/UObject.h"

#include <cstdint>
#include <cstring>

namespace hv::test {

template <class T> void setProperty(UObject* object, std::uint64_t offset, const T& value) {
    std::memcpy(object->propertyBlock + offset, &value, sizeof value);
}

} // namespace hv::test
