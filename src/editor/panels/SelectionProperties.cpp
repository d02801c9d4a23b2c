/*
 * Reads and writes property elements by their place in an object's property block, for one object
 * or for a whole selection. propertyElement is the bounds check through which the selection
 * functions reach memory, and importTextIntact does the writing for them. The selection functions
 * accept null objects in the list and count them as a mismatch or failure.
 */
#include "editor/panels/SelectionProperties.h"

#include "core/ChainBounds.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "vm/interpreter/ScratchValue.h"

namespace hv {

uint8_t* propertyElement(UObject& object, const UProperty& property, int32_t index) {
    const int64_t size = property.elementSize();
    if (!object.propertyBlock || index < 0 || property.offset < 0 || size <= 0)
        return nullptr;
    // With offset 16, size 4 and index 2 the element starts at byte 24. The product is formed in
    // 64 bits.
    const int64_t start = property.offset + static_cast<int64_t>(index) * size;
    // Testing the start first keeps the subtraction from going negative, and no sum of start and
    // size is needed that could overflow.
    if (start > object.propertyBlockSize || size > object.propertyBlockSize - start)
        return nullptr;
    return object.propertyBlock + start;
}

bool importTextIntact(const UProperty& property, void* element, std::string_view text) {
    ScratchValue scratch(&property);
    // The scratch begins as a copy of the present value, so whatever the import does not touch is
    // carried over unchanged.
    property.copyValue(scratch.data(), element);
    if (!property.importText(scratch.data(), text))
        return false;
    property.copyValue(element, scratch.data());
    return true;
}

UClass* commonClass(const std::vector<UObject*>& objects) {
    if (objects.empty() || !objects.front())
        return nullptr;
    UClass* candidate = objects.front()->objectClass;
    for (const UObject* object : objects) {
        const UClass* cls = object ? object->objectClass : nullptr;
        // The candidate climbs until this object's class is at or below it. It moves only upwards,
        // so objects already passed still fit. A null object matches nothing and drives the result
        // to null, and the step limit ends a chain that loops.
        for (int step = 0; candidate && !(cls && cls->isChildOf(candidate)); ++step)
            candidate = step < maxChainSteps ? candidate->superClass() : nullptr;
    }
    return candidate;
}

bool sharedPropertyText(const std::vector<UObject*>& objects, const UProperty& property, int32_t index,
                        std::string& text) {
    text.clear();
    if (objects.empty())
        return true;
    const uint8_t* first = objects.front() ? propertyElement(*objects.front(), property, index) : nullptr;
    if (!first)
        return false;
    for (UObject* object : objects) {
        const uint8_t* element = object ? propertyElement(*object, property, index) : nullptr;
        if (!element || !property.identicalValue(first, element))
            return false;
    }
    // The text is exported once, after the comparison of values has passed for the whole list.
    text = property.exportText(first);
    return true;
}

bool setPropertyTextAll(const std::vector<UObject*>& objects, const UProperty& property, int32_t index,
                        std::string_view text) {
    bool all = !objects.empty();
    for (UObject* object : objects) {
        uint8_t* element = object ? propertyElement(*object, property, index) : nullptr;
        if (!element || !importTextIntact(property, element, text))
            all = false;
    }
    return all;
}

} // namespace hv
