/*
 * Initialises, destroys, copies and compares struct values held in raw memory, using the property
 * lists and offsets that UStruct::link has built. Memory belongs to the caller, and a struct must
 * be linked before its values are handled.
 */
#include "core/UProperty.h"
#include "core/UStruct.h"

#include <cstring>

namespace hv {

void UStruct::initStruct(void* value) const {
    std::memset(value, 0, static_cast<size_t>(size));
    for (const UProperty* property : destructibleProperties)
        property->initValues(static_cast<uint8_t*>(value) + property->offset);
}

void UStruct::destroyStruct(void* value) const {
    for (const UProperty* property : destructibleProperties)
        property->destroyValues(static_cast<uint8_t*>(value) + property->offset);
}

void UStruct::copyStruct(void* destination, const void* source) const {
    if (destination == source)
        return;
    // With nothing to destroy, the bytes can be copied whole, padding included. Otherwise each
    // property copies its own value, and padding is left alone.
    if (destructibleProperties.empty()) {
        std::memcpy(destination, source, static_cast<size_t>(size));
        return;
    }
    for (const UProperty* property : properties) {
        property->copyValues(static_cast<uint8_t*>(destination) + property->offset,
                             static_cast<const uint8_t*>(source) + property->offset);
    }
}

bool UStruct::identicalStruct(const void* a, const void* b) const {
    for (const UProperty* property : properties) {
        int64_t step = property->elementSize();
        for (int32_t i = 0; i < property->arrayDim; ++i) {
            // With offset 8, element size 4 and arrayDim 3, the elements compared lie at 8, 12 and
            // 16.
            int64_t at = property->offset + i * step;
            if (!property->identicalValue(static_cast<const uint8_t*>(a) + at,
                                          static_cast<const uint8_t*>(b) + at))
                return false;
        }
    }
    return true;
}

} // namespace hv
