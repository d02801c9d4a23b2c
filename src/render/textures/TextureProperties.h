#pragma once

#include "core/UObject.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace hv {

// A script property of a texture at a bound offset; zero when the object has no block or the block is too
// small for the value at that offset.
// Loads an object's data for drawing; false when its load failed. Loading reports its own failures, a
// thrown one included (printed here, once: the object is then marked failed), so that drawing never stops
// for broken data.
bool preloadForDrawing(UObject* object);

// Prints "warning: texture <full name>: <reason>" to standard error (and so to the editor's log) the
// first time a texture is reported in the process: what is wrong with a texture that is drawn white or
// with fewer mips.
void reportBrokenTexture(const UObject* texture, const std::string& reason);

template <class T> T textureProperty(const UObject* object, uint64_t offset) {
    T value{};
    if (object && object->propertyBlock && object->propertyBlockSize >= 0 &&
        offset + sizeof(T) <= static_cast<uint64_t>(object->propertyBlockSize))
        std::memcpy(&value, object->propertyBlock + offset, sizeof(T));
    return value;
}

} // namespace hv
