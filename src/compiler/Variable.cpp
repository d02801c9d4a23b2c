/*
 * Turns a parsed type and a variable name into a UProperty linked into its scope. compileVariable
 * reads the name and an optional array size, newTypedProperty builds the object,
 * markNeedsConstruction derives one more flag from its kind, and appendAfterLastProperty puts it
 * in the field list. That list order matters, because the struct layout assigns offsets by walking
 * it.
 */
#include "compiler/ClassCompiler.h"

#include "compiler/CompileError.h"
#include "compiler/Declarations.h"
#include "compiler/Fields.h"
#include "compiler/ReservedWords.h"
#include "core/ObjectFlags.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/IntrinsicClasses.h"

namespace hv::compiler {

namespace {

// An object type whose class is the metaclass becomes a Class property; other object types become
// Object properties. Type codes without a case, including an unset one, throw.
PropertyKind kindOfType(const PropertyType& type) {
    switch (type.kind) {
    case TypeCode::Byte:
        return PropertyKind::Byte;
    case TypeCode::Int:
        return PropertyKind::Int;
    case TypeCode::Bool:
        return PropertyKind::Bool;
    case TypeCode::Float:
        return PropertyKind::Float;
    case TypeCode::Object:
        return type.object && type.object == metaClass() ? PropertyKind::Class : PropertyKind::Object;
    case TypeCode::Name:
        return PropertyKind::Name;
    case TypeCode::Struct:
        return PropertyKind::Struct;
    case TypeCode::Str:
        return PropertyKind::Str;
    default:
        break;
    }
    throwCompileError("Unknown property type code " + std::to_string(static_cast<uint32_t>(type.kind)));
}

} // namespace

// Fills in only what depends on the kind. Array size, property flags and category are left to the
// caller.
UProperty* newTypedProperty(const PropertyType& type, UObject* outer, Name name, uint32_t objectFlags) {
    PropertyKind kind = kindOfType(type);
    UProperty* property = newProperty(static_cast<uint8_t>(kind), outer, name, objectFlags);
    switch (kind) {
    case PropertyKind::Byte:
        property->enumType = type.enumType();
        break;
    case PropertyKind::Object:
        property->propertyClass = type.classType();
        break;
    case PropertyKind::Class:
        property->propertyClass = type.classType();
        property->metaClass = type.metaClass;
        break;
    case PropertyKind::Struct:
        property->structType = type.structType();
        break;
    default:
        break;
    }
    return property;
}

// Looks only at flags already set on the members, without descending into nested structs: a nested
// struct variable got its own flag when it was compiled. The struct's members must therefore be
// complete before a variable of that type is marked.
bool structNeedsConstruction(const UStruct* structType) {
    for (UField* field : collectFields(structType)) {
        auto* property = dynamic_cast<UProperty*>(field);
        if (property && (property->propertyFlags & PropertyFlags::NeedsConstruction))
            return true;
    }
    return false;
}

// Must run after propertyFlags has been assigned, since that assignment would wipe the flag set
// here and the test for Native reads it. Native properties are left unmarked.
void markNeedsConstruction(UProperty* property) {
    if (property->propertyFlags & PropertyFlags::Native)
        return;
    switch (property->kind) {
    case PropertyKind::Str:
    case PropertyKind::String:
    case PropertyKind::Array:
        property->propertyFlags |= PropertyFlags::NeedsConstruction;
        break;
    case PropertyKind::Struct:
        if (property->structType && structNeedsConstruction(property->structType))
            property->propertyFlags |= PropertyFlags::NeedsConstruction;
        break;
    default:
        break;
    }
}

// Keeps properties in declaration order even when other fields are in the list. With a list of a,
// E, where E is an enum, adding b gives a, b, E.
void appendAfterLastProperty(UStruct* scope, UProperty* property) {
    UField* last = nullptr;
    for (UField* field : scope->childFields()) {
        if (dynamic_cast<UProperty*>(field))
            last = field;
    }
    if (last) {
        property->next = last->next;
        last->next = property;
    } else {
        linkAtFront(scope, property);
    }
}

// The newest field comes first, so fields added only this way end up in reverse order of
// declaration.
void linkAtFront(UStruct* scope, UField* field) {
    field->next = scope->children;
    scope->children = field;
}

// The type is changed in place when a size is read, so a caller that declares several names from
// one type must pass a copy each time. A dry run consumes the same tokens and raises the same
// syntax errors, but skips the duplicate check, creates nothing and returns null.
UProperty* ClassCompiler::compileVariable(UStruct* scope, PropertyType& type, uint32_t objectFlags, bool noArrays,
                                          const char* fixedName, const char* where, Name category, bool dryRun) {
    std::string name;
    if (fixedName) {
        // With a fixed name no identifier is read from the source.
        name = fixedName;
    } else {
        Token word;
        if (!getIdentifier(word, true))
            throwCompileError("Missing variable name");
        name = word.text;
    }
    const std::string context = where ? where : "";
    if (!dryRun) {
        UField* existing = findField(scope, name, "Field", nullptr);
        // A field of the same name in another scope is no clash.
        if (existing && existing->outer == scope)
            throwCompileError(context + ": '" + name + "' already defined");
    }

    if (matchSymbol("[")) {
        if (noArrays)
            throwCompileError("Arrays aren't allowed in this context");
        if (type.kind == TypeCode::Bool)
            throwCompileError("Bool arrays are not allowed");
        if (!matchSymbol("]")) {
            int32_t size = 0;
            // A negative size has no meaning; it would reach the layout as a count.
            if (!getConstInt(&size, nullptr) || size < 0)
                throwCompileError(context + " " + name + ": Bad or missing array size");
            type.arrayDim = size;
            if (!matchSymbol("]"))
                throwCompileError(context + " " + name + ": Missing ']'");
        }
    } else if (matchSymbol("(")) {
        throwCompileError("Use [] for arrays, not ()");
    }
    if (dryRun)
        return nullptr;

    Name propertyName(name);
    UProperty* property = nullptr;
    // Nonzero means a single value or a fixed number of elements, held in one property of the
    // type's own kind. Zero means a dynamic array: "array<int> list" gives an Array property with
    // arrayDim 1 whose inner property is an Int.
    if (type.arrayDim != 0) {
        property = newTypedProperty(type, scope, propertyName, objectFlags);
        property->arrayDim = type.arrayDim;
        property->propertyFlags = type.flags;
        property->category = category;
        markNeedsConstruction(property);
    } else {
        property = newProperty(static_cast<uint8_t>(PropertyKind::Array), scope, propertyName, objectFlags);
        property->arrayDim = 1;
        property->propertyFlags = type.flags;
        property->category = category;
        // The inner property carries the same name but is owned by the array property and is not
        // linked into the scope, so a walk over the scope's fields meets only the array.
        property->inner = newTypedProperty(type, property, propertyName, ObjectFlags::Public);
        markNeedsConstruction(property);
        markNeedsConstruction(property->inner);
    }
    appendAfterLastProperty(scope, property);
    return property;
}

} // namespace hv::compiler
