/*
 * Finds the object pointers inside a raw value block by following the property list of its layout.
 * Struct values recurse with their own layout and address, so pointers reach the callback depth
 * first, in property order.
 */
#include "package/ObjectReferences.h"

#include "core/ChainBounds.h"
#include "core/UProperty.h"
#include "core/UStruct.h"

namespace hv::mapwriter {

namespace {

// Struct values nest no deeper than their layouts; the bound only stops a malformed struct that
// contains itself.
void walkBlock(const UStruct& structure, const uint8_t* data, const std::function<void(UObject*)>& callback,
               int depth) {
    // Depth starts at 0; anything nested deeper than maxChainSteps is left out without an error.
    if (depth > maxChainSteps)
        return;
    for (const UProperty* property : structure.properties) {
        if (!property || (property->propertyFlags & PropertyFlags::NotStored))
            continue;
        const int64_t elementSize = property->elementSize();
        for (int32_t i = 0; i < property->arrayDim; ++i) {
            // With offset 16 and 8-byte elements, element 2 starts at 16 + 2 * 8 = 32, counted
            // from the start of the enclosing struct value.
            const uint8_t* element = data + property->offset + int64_t{i} * elementSize;
            switch (property->kind) {
            case PropertyKind::Object:
            case PropertyKind::Class:
                callback(*reinterpret_cast<UObject* const*>(element));
                break;
            case PropertyKind::Struct:
                if (property->structType)
                    walkBlock(*property->structType, element, callback, depth + 1);
                break;
            default:
                break;
            }
        }
    }
}

} // namespace

void forEachObjectReference(const UStruct* structure, const uint8_t* data,
                            const std::function<void(UObject*)>& callback) {
    if (structure && data)
        walkBlock(*structure, data, callback, 0);
}

} // namespace hv::mapwriter
