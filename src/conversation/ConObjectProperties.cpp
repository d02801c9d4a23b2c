/*
 * Gives typed access to script properties that are looked up by name at run time. Each getter and
 * setter goes through `valueOf`, which yields an address only if the object's class declares the
 * property with an accepted kind. A null address makes reads return a default and writes do
 * nothing, so callers may pass a null object.
 */
#include "conversation/ConObjectProperties.h"

#include "core/PropertyKind.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"

#include <cstring>
#include <initializer_list>
#include <string_view>

namespace hv::compiler {

namespace {

// The value of element 0 of the property when the object's class declares it with one of the kinds.
const uint8_t* valueOf(const UObject* object, const char* property, std::initializer_list<PropertyKind> kinds) {
    if (!object || !object->objectClass)
        return nullptr;
    const Name name = Name::find(property);
    if (name.isNone())
        return nullptr;
    const UProperty* declared = object->objectClass->findProperty(name);
    if (!declared)
        return nullptr;
    // The kind check protects the callers, which copy a fixed number of bytes or treat the slot as
    // a string object; a property of another kind must not reach them.
    for (PropertyKind kind : kinds)
        if (declared->kind == kind)
            return object->propertyValue(name);
    return nullptr;
}

// Casting the const away is sound because the object came in as non-const; the lookup rules stay
// in one place.
uint8_t* valueOf(UObject* object, const char* property, std::initializer_list<PropertyKind> kinds) {
    return const_cast<uint8_t*>(valueOf(static_cast<const UObject*>(object), property, kinds));
}

// Copies bytes instead of dereferencing a cast pointer, so the slot's alignment does not matter.
// Without a slot the value-initialised result is returned.
template <typename T> T read(const uint8_t* value) {
    T result{};
    if (value)
        std::memcpy(&result, value, sizeof(T));
    return result;
}

template <typename T> void write(uint8_t* value, T stored) {
    if (value)
        std::memcpy(value, &stored, sizeof(T));
}

// A flag is a 32-bit word; a script may declare it as an int.
constexpr std::initializer_list<PropertyKind> wordKinds = {PropertyKind::Bool, PropertyKind::Int};
// Both kinds are accessed as a `ScriptString` in the slot.
constexpr std::initializer_list<PropertyKind> textKinds = {PropertyKind::Str, PropertyKind::String};
constexpr std::initializer_list<PropertyKind> objectKinds = {PropertyKind::Object, PropertyKind::Class};

} // namespace

UClass* ridAruClass(const char* className) {
    return findClass("RidAru." + std::string(className));
}

int32_t getIntProperty(const UObject* object, const char* property) {
    return read<int32_t>(valueOf(object, property, {PropertyKind::Int}));
}

void setIntProperty(UObject* object, const char* property, int32_t value) {
    write(valueOf(object, property, {PropertyKind::Int}), value);
}

uint8_t getByteProperty(const UObject* object, const char* property) {
    return read<uint8_t>(valueOf(object, property, {PropertyKind::Byte}));
}

void setByteProperty(UObject* object, const char* property, uint8_t value) {
    write(valueOf(object, property, {PropertyKind::Byte}), value);
}

float getFloatProperty(const UObject* object, const char* property) {
    return read<float>(valueOf(object, property, {PropertyKind::Float}));
}

void setFloatProperty(UObject* object, const char* property, float value) {
    write(valueOf(object, property, {PropertyKind::Float}), value);
}

bool getBoolProperty(const UObject* object, const char* property) {
    return read<uint32_t>(valueOf(object, property, wordKinds)) != 0;
}

// Writes the whole 32-bit word, so a flag declared as an int and holding 5 becomes 1 when set to
// true.
void setBoolProperty(UObject* object, const char* property, bool value) {
    write(valueOf(object, property, wordKinds), uint32_t{value ? 1u : 0u});
}

// Returns a copy, so the result stays valid after the property changes.
std::string getTextProperty(const UObject* object, const char* property) {
    const uint8_t* value = valueOf(object, property, textKinds);
    return value ? *reinterpret_cast<const ScriptString*>(value) : std::string();
}

// Assigns through the string type instead of copying bytes, since the slot holds a live string
// object that manages its own storage.
void setTextProperty(UObject* object, const char* property, std::string value) {
    if (uint8_t* slot = valueOf(object, property, textKinds))
        *reinterpret_cast<ScriptString*>(slot) = std::move(value);
}

std::string namePropertyText(const UObject* object, const char* property) {
    const Name name = read<Name>(valueOf(object, property, {PropertyKind::Name}));
    return name.isNone() ? std::string() : std::string(name.str());
}

// Empty text is mapped to None explicitly, which `namePropertyText` turns back into empty text.
void setNameProperty(UObject* object, const char* property, const std::string& text) {
    write(valueOf(object, property, {PropertyKind::Name}), text.empty() ? Name() : Name(text));
}

UObject* getObjectProperty(const UObject* object, const char* property) {
    return read<UObject*>(valueOf(object, property, objectKinds));
}

// Stores the bare pointer; the class of `value` is not compared with the one the property
// declares.
void setObjectProperty(UObject* object, const char* property, UObject* value) {
    write(valueOf(object, property, objectKinds), value);
}

// The member's kind is not checked, so the caller must know its type and test for null before
// using the address.
uint8_t* structMemberAddress(UObject* object, const char* structProperty, const char* member) {
    uint8_t* value = valueOf(object, structProperty, {PropertyKind::Struct});
    if (!value)
        return nullptr;
    // Needs no null check: `valueOf` has just found this property, which also proves the object
    // and its class exist.
    const UProperty* declared = object->objectClass->findProperty(Name::find(structProperty));
    const Name memberName = Name::find(member);
    if (!declared->structType || memberName.isNone())
        return nullptr;
    const UProperty* inner = declared->structType->findProperty(memberName);
    // The member must end within one struct element: in a 12-byte struct, a 4-byte member at
    // offset 8 fits, while one at offset 10 would end at 14 and is refused.
    if (!inner || inner->offset < 0 || inner->offset + inner->elementSize() > declared->elementSize())
        return nullptr;
    return value + inner->offset;
}

} // namespace hv::compiler
