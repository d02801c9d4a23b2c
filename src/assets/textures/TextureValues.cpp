#include "assets/textures/TextureValues.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"

#include <bit>
#include <cstring>

namespace hv::compiler {

namespace {

// Element `index` of the named property when its kind is one of the 32-bit ones or, for `structBytes`, a
// struct of that many bytes; null otherwise.
uint8_t* element(UObject* object, Name property, int32_t index, int64_t structBytes = 0) {
    if (!object || !object->objectClass)
        return nullptr;
    const UProperty* found = object->objectClass->findProperty(property);
    if (!found)
        return nullptr;
    const bool fits = structBytes ? found->kind == PropertyKind::Struct && found->elementSize() == structBytes
                                  : found->kind == PropertyKind::Int || found->kind == PropertyKind::Bool ||
                                        found->kind == PropertyKind::Float;
    return fits ? object->propertyValue(property, index) : nullptr;
}

} // namespace

bool setWordProperty(UObject* object, Name property, uint32_t bits, int32_t index) {
    uint8_t* at = element(object, property, index);
    if (at)
        std::memcpy(at, &bits, sizeof bits);
    return at != nullptr;
}

bool setFloatProperty(UObject* object, Name property, float value) {
    return setWordProperty(object, property, std::bit_cast<uint32_t>(value));
}

bool setColourProperty(UObject* object, Name property, uint32_t colour) {
    uint8_t* at = element(object, property, 0, sizeof colour);
    if (at)
        std::memcpy(at, &colour, sizeof colour); // little-endian: R first
    return at != nullptr;
}

} // namespace hv::compiler
