/*
 * Walks an object's travel properties element by element and compares each with the class default.
 * elementIn checks the bounds for both blocks, so its null means "skip" for the object but
 * "changed" for the defaults.
 */
#include "world/travel/TravelElements.h"

#include "core/UClass.h"
#include "core/UProperty.h"

namespace hv {

namespace {

// The element's address in the object's block, or null when the block does not hold all of it.
const uint8_t* elementIn(const UObject* object, const UProperty& property, int32_t index) {
    if (!object || !object->propertyBlock)
        return nullptr;
    const int64_t size = property.elementSize();
    // With offset 40 and 4-byte elements, index 2 starts at 48 and needs a block of at least 52
    // bytes.
    const int64_t start = property.offset + index * size;
    if (property.offset < 0 || start + size > object->propertyBlockSize)
        return nullptr;
    return object->propertyBlock + start;
}

} // namespace

void forEachTravelElement(const UObject& object, const TravelElementVisitor& visit) {
    const UClass* cls = object.objectClass;
    if (!cls)
        return;
    // May be null; elementIn then gives a null base for each element.
    const UObject* defaults = cls->defaultObject.get();
    for (UProperty* property : cls->properties) {
        if (!(property->propertyFlags & PropertyFlags::Travel) || property->arrayDim <= 0)
            continue;
        for (int32_t i = 0; i < property->arrayDim; ++i) {
            const uint8_t* element = elementIn(&object, *property, i);
            if (!element)
                continue;
            const uint8_t* base = elementIn(defaults, *property, i);
            visit(*property, i, element, !base || !property->identicalValue(element, base));
        }
    }
}

} // namespace hv
