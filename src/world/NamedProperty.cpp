/*
 * Reads and writes script properties found by name at run time. The typed functions go through
 * typedValue, which checks the declared kind before any bytes are interpreted, and then copy the
 * value in or out. A missing or mismatched property comes back as null, false or an empty
 * optional.
 */
#include "world/NamedProperty.h"

#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"

#include <cstring>

namespace hv {

namespace {

// Element 0 of the property when it is of one of the two kinds and lies whole inside the object's block.
uint8_t* typedValue(UObject* object, Name name, PropertyKind kind, PropertyKind otherKind) {
    if (object == nullptr || object->objectClass == nullptr)
        return nullptr;
    // The declaration is looked up first because the address alone does not tell what type lies
    // there.
    const UProperty* property = object->objectClass->findProperty(name);
    if (property == nullptr || (property->kind != kind && property->kind != otherKind))
        return nullptr;
    return object->propertyValue(name, 0);
}

} // namespace

// No kind is checked here, so the caller must know the property's type.
uint8_t* namedPropertyValue(UObject* object, Name name) {
    return object ? object->propertyValue(name, 0) : nullptr;
}

UObject* namedObject(UObject* object, Name name) {
    UObject* value = nullptr;
    // memcpy reads the pointer without relying on the alignment of the block. A null result can
    // mean a missing property or a stored null.
    if (const uint8_t* at = typedValue(object, name, PropertyKind::Object, PropertyKind::Class))
        std::memcpy(&value, at, sizeof value);
    return value;
}

bool setNamedObject(UObject* object, Name name, UObject* value) {
    uint8_t* at = typedValue(object, name, PropertyKind::Object, PropertyKind::Class);
    if (at == nullptr)
        return false;
    // Only the reference is written; the class of value is not compared with what the property
    // declares.
    std::memcpy(at, &value, sizeof value);
    return true;
}

std::optional<int32_t> namedInt(UObject* object, Name name) {
    // A single kind is accepted, so it is passed twice.
    const uint8_t* at = typedValue(object, name, PropertyKind::Int, PropertyKind::Int);
    if (at == nullptr)
        return std::nullopt;
    int32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::optional<uint8_t> namedByte(UObject* object, Name name) {
    const uint8_t* at = typedValue(object, name, PropertyKind::Byte, PropertyKind::Byte);
    if (at == nullptr)
        return std::nullopt;
    return *at;
}

std::optional<Name> namedName(UObject* object, Name name) {
    const uint8_t* at = typedValue(object, name, PropertyKind::Name, PropertyKind::Name);
    if (at == nullptr)
        return std::nullopt;
    Name value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

std::optional<std::string> namedString(UObject* object, Name name) {
    const uint8_t* at = typedValue(object, name, PropertyKind::Str, PropertyKind::String);
    if (at == nullptr)
        return std::nullopt;
    // Both string kinds are read through the same ScriptString type, and the caller gets its own
    // copy of the text.
    return *reinterpret_cast<const ScriptString*>(at);
}

} // namespace hv
