#pragma once

#include "core/Name.h"
#include "core/UObject.h"
#include "world/NamedProperty.h"

#include <cstdint>
#include <cstring>

// What the render item driver and its laser items share.
namespace hv {

class World;

namespace renderitems {

// A render iterator's property found by name, element 0, read and written as a T; reads give zero and
// writes do nothing when the class lacks it or the block has no room for a T there.
inline uint8_t* namedBytes(UObject& object, Name name, size_t bytes) {
    uint8_t* at = namedPropertyValue(&object, name);
    if (at == nullptr || static_cast<uint64_t>(at - object.propertyBlock) + bytes >
                             static_cast<uint64_t>(object.propertyBlockSize))
        return nullptr;
    return at;
}

template <class T> T namedValue(UObject& object, Name name) {
    T value{};
    if (const uint8_t* at = namedBytes(object, name, sizeof(T)))
        std::memcpy(&value, at, sizeof(T));
    return value;
}

template <class T> void setNamedValue(UObject& object, Name name, const T& value) {
    if (uint8_t* at = namedBytes(object, name, sizeof(T)))
        std::memcpy(at, &value, sizeof(T));
}

// Places the laser proxy for item `index` of the beams and turns it (LaserItem.cpp).
void placeLaserItem(World& world, UObject& iterator, UObject& proxy, int32_t index);

} // namespace renderitems

} // namespace hv
