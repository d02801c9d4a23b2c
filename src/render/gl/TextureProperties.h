#pragma once

#include "core/UObject.h"

#include <cstdint>
#include <cstring>

namespace hv {

// A script property of a texture at a bound offset; zero when the object has no block or the block is too
// small for the value at that offset.
// Loads an object's data for drawing. Loading reports its own failures; one that throws leaves the object
// as it is, so that drawing never stops for broken data.
void preloadForDrawing(UObject* object);

template <class T> T textureProperty(const UObject* object, uint64_t offset) {
    T value{};
    if (object && object->propertyBlock && object->propertyBlockSize >= 0 &&
        offset + sizeof(T) <= static_cast<uint64_t>(object->propertyBlockSize))
        std::memcpy(&value, object->propertyBlock + offset, sizeof(T));
    return value;
}

} // namespace hv
