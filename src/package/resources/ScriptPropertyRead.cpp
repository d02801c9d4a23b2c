/*
 * Fetches single script property values by name for native code. Both readers ask the object for
 * the value's address and its class for the property's description, and go on only when both are
 * there.
 */
#include "package/resources/ScriptPropertyRead.h"

#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"

#include <algorithm>
#include <cstring>

namespace hv {

namespace {

const UProperty* findScriptProperty(const UObject& object, Name property) {
    return object.objectClass ? object.objectClass->findProperty(property) : nullptr;
}

} // namespace

uint32_t scriptPropertyWord(const UObject& object, Name property) {
    const uint8_t* at = object.propertyValue(property);
    const UProperty* found = findScriptProperty(object, property);
    if (!at || !found)
        return 0;
    uint32_t word = 0;
    // The element size bounds the copy, and word starts at zero, so a one-byte property holding 5
    // reads as 5 with no neighbouring bytes mixed in.
    std::memcpy(&word, at, static_cast<size_t>(std::min<int64_t>(found->elementSize(), sizeof word)));
    return word;
}

UObject* scriptPropertyObject(const UObject& object, Name property) {
    const uint8_t* at = object.propertyValue(property);
    const UProperty* found = findScriptProperty(object, property);
    // The kind has to be checked before the copy, because the bytes are then taken as a pointer.
    if (!at || !found || (found->kind != PropertyKind::Object && found->kind != PropertyKind::Class))
        return nullptr;
    UObject* referenced = nullptr;
    std::memcpy(&referenced, at, sizeof referenced);
    return referenced;
}

} // namespace hv
