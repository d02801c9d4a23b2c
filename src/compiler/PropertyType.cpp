/*
 * Builds the compiler's type descriptions, from parts or from an existing property, and decides
 * whether one may stand in for another. The kind picks what the object pointer means, and the
 * typed accessors recover it by a cast that gives null on a mismatch. matches settles flags, kind
 * and array size before matchesReference compares enums, classes or structs, so the latter can
 * rely on equal kinds.
 */
#include "compiler/PropertyType.h"

#include "compiler/StructLayout.h"
#include "core/AsciiCase.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "package/IntrinsicClasses.h"

#include <stdexcept>

namespace hv::compiler {

namespace {

bool isStructNamed(const PropertyType& type, const char* name) {
    const UStruct* structType = type.structType();
    return type.kind == TypeCode::Struct && structType && equalsIgnoreCase(structType->name.str(), name);
}

// Str ends in the default and counts as 0. Struct does too, because typeSize works out its size
// from the layout.
uint32_t elementSize(TypeCode kind) {
    switch (kind) {
    case TypeCode::Byte:
        return 1;
    case TypeCode::Int:
    case TypeCode::Bool:
    case TypeCode::Float:
    case TypeCode::Object:
    case TypeCode::Name:
        return 4;
    default:
        return 0;
    }
}

bool isMetaClass(const UClass* cls) {
    return cls && cls == metaClass();
}

// Steps 5 and 6 of the matching rule, for types of equal kind and size.
bool matchesReference(const PropertyType& required, const PropertyType& actual, bool exact) {
    switch (required.kind) {
    case TypeCode::Byte:
        // Without exact, a plain byte takes a byte of any enum, but a byte of one enum takes
        // neither a plain byte nor another enum.
        return required.object == actual.object || (!exact && !required.object);
    case TypeCode::Object: {
        if (exact)
            return required.object == actual.object && required.metaClass == actual.metaClass;
        UClass* actualClass = actual.classType();
        // A null class marks a reference without a class of its own, which fits every required
        // class. This must come before the next test, where the failed cast would reject it.
        if (!actual.object)
            return true;
        if (!actualClass || !actualClass->isChildOf(required.classType()))
            return false;
        // For class values the limiting classes decide: both must be set, and the actual one must
        // pass isChildOf against the required one.
        if (isMetaClass(required.classType()))
            return required.metaClass && actual.metaClass && actual.metaClass->isChildOf(required.metaClass);
        return true;
    }
    case TypeCode::Struct: {
        if (exact)
            return required.object == actual.object;
        UStruct* actualStruct = actual.structType();
        return actualStruct && actualStruct->isChildOf(required.structType());
    }
    default:
        return true;
    }
}

} // namespace

UEnum* PropertyType::enumType() const {
    return dynamic_cast<UEnum*>(object);
}

UClass* PropertyType::classType() const {
    return dynamic_cast<UClass*>(object);
}

UStruct* PropertyType::structType() const {
    return dynamic_cast<UStruct*>(object);
}

bool PropertyType::isVector() const {
    return isStructNamed(*this, "Vector");
}

bool PropertyType::isRotator() const {
    return isStructNamed(*this, "Rotator");
}

bool PropertyType::matches(const PropertyType& actual, bool exact) const {
    // A required l-value needs an actual that is variable and not const: 0x100 passes, 0x102
    // fails. Values may be written through it, so a looser match would let the wrong type in,
    // hence exact.
    if (flags & typeFlagVariable) {
        if ((actual.flags & (typeFlagVariable | typeFlagConst)) != typeFlagVariable)
            return false;
        if (kind == TypeCode::None)
            return actual.kind == TypeCode::None;
        exact = true;
    }
    // A required None accepts whatever comes unless exact is set.
    if (kind == TypeCode::None)
        return !exact || actual.kind == TypeCode::None;
    if (kind != actual.kind || arrayDim != actual.arrayDim)
        return false;
    return matchesReference(*this, actual, exact);
}

PropertyType makeType(TypeCode kind) {
    PropertyType type;
    type.kind = kind;
    return type;
}

PropertyType makeByteType(UEnum* enumType) {
    PropertyType type = makeType(TypeCode::Byte);
    type.object = enumType;
    return type;
}

PropertyType makeObjectType(UClass* cls, UClass* metaClass) {
    PropertyType type = makeType(TypeCode::Object);
    type.object = cls;
    type.metaClass = metaClass;
    return type;
}

PropertyType makeStructType(UStruct* structType) {
    PropertyType type = makeType(TypeCode::Struct);
    type.object = structType;
    return type;
}

uint32_t typeSize(const PropertyType& type) {
    uint32_t element = elementSize(type.kind);
    if (type.kind == TypeCode::Struct)
        element = type.structType() ? structSize(type.structType()) : 0;
    // Four ints give 16. A dynamic array's element type has arrayDim 0 and so size 0, and a
    // negative count is held at 0 instead of turning into a huge unsigned number.
    return element * static_cast<uint32_t>(type.arrayDim > 0 ? type.arrayDim : 0);
}

PropertyType typeFromProperty(const UProperty& property) {
    const UProperty* element = &property;
    if (property.kind == PropertyKind::Array) {
        element = property.inner;
        if (!element)
            throw std::runtime_error("Unknown property type '" + property.pathName() + "'");
    }
    PropertyType type;
    switch (element->kind) {
    case PropertyKind::Byte:
        type = makeByteType(element->enumType);
        break;
    case PropertyKind::Int:
        type = makeType(TypeCode::Int);
        break;
    case PropertyKind::Bool:
        type = makeType(TypeCode::Bool);
        break;
    case PropertyKind::Float:
        type = makeType(TypeCode::Float);
        break;
    case PropertyKind::Object:
        type = makeObjectType(element->propertyClass, nullptr);
        break;
    case PropertyKind::Class:
        type = makeObjectType(element->propertyClass, element->metaClass);
        break;
    case PropertyKind::Name:
        type = makeType(TypeCode::Name);
        break;
    case PropertyKind::Str:
    case PropertyKind::String:
        type = makeType(TypeCode::Str);
        break;
    case PropertyKind::Struct:
        type = makeStructType(element->structType);
        break;
    // Array gets here when the element is itself an array. The message names the outer property in
    // either case.
    case PropertyKind::Array:
    case PropertyKind::Map:
    case PropertyKind::FixedArray:
    case PropertyKind::Pointer:
        throw std::runtime_error("Unknown property type '" + property.pathName() + "'");
    default:
        // Returns at once, so arrayDim stays 1 and flags 0 whatever the property holds.
        return makeType(TypeCode::None);
    }
    if (element != &property) {
        type.arrayDim = 0;
        type.flags = element->propertyFlags;
    } else {
        type.arrayDim = property.arrayDim;
        type.flags = property.propertyFlags;
    }
    return type;
}

} // namespace hv::compiler
