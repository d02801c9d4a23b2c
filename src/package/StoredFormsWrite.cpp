// Writing the stored forms of the reflection classes and of script text, most derived kind first.
#include "package/StoredForms.h"

#include "core/UClass.h"
#include "core/UConst.h"
#include "core/UEnum.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UTextBuffer.h"
#include "package/PackageWriter.h"

namespace hv {

// The order of the casts matters because a base class test also matches the derived classes: a
// UClass is a UState, states and functions are UStructs, and structs, enums, constants and
// properties are all UFields. Testing UField earlier would store such an object as two references
// and lose the rest. A null object fails every cast and gives false.
bool writeStoredForm(PackageWriter& writer, UObject* object, Writer& out) {
    if (auto* cls = dynamic_cast<UClass*>(object))
        writeStoredClass(writer, out, *cls);
    else if (auto* function = dynamic_cast<UFunction*>(object))
        writeStoredFunction(writer, out, *function);
    else if (auto* state = dynamic_cast<UState*>(object))
        writeStoredState(writer, out, *state);
    else if (auto* node = dynamic_cast<UStruct*>(object))
        writeStoredStruct(writer, out, *node);
    else if (auto* enumeration = dynamic_cast<UEnum*>(object))
        writeStoredEnum(writer, out, *enumeration);
    else if (auto* constant = dynamic_cast<UConst*>(object))
        writeStoredConst(writer, out, *constant);
    else if (auto* buffer = dynamic_cast<UTextBuffer*>(object))
        writeStoredTextBuffer(out, *buffer);
    else if (auto* property = dynamic_cast<UProperty*>(object))
        writeStoredProperty(writer, out, *property);
    else if (auto* field = dynamic_cast<UField*>(object))
        writeStoredField(writer, out, *field); // the loader reads a field part for any other field
    else
        return false;
    return true;
}

// This is the leading part of every form built on a field, so a change here moves all that follows
// in those forms. The order must stay that of readStoredField.
void writeStoredField(PackageWriter& writer, Writer& out, const UField& field) {
    writer.writeObjectRef(out, field.superField);
    writer.writeObjectRef(out, field.next);
}

// The two zero words fill the places that readStoredTextBuffer reads and drops; without them it
// would take the first 8 bytes of the string for those words.
void writeStoredTextBuffer(Writer& out, const UTextBuffer& buffer) {
    // Position and top are not kept.
    out.writeU32(0);
    out.writeU32(0);
    out.writeString(buffer.text);
}

void writeStoredConst(PackageWriter& writer, Writer& out, const UConst& constant) {
    writeStoredField(writer, out, constant);
    out.writeString(constant.value);
}

void writeStoredEnum(PackageWriter& writer, Writer& out, const UEnum& enumeration) {
    writeStoredField(writer, out, enumeration);
    // The count goes first because readStoredEnum loops on it and appends the names in stream
    // order. An enum without names is stored as a count of 0.
    out.writeCompactIndex(static_cast<int32_t>(enumeration.names.size()));
    for (Name name : enumeration.names)
        writer.writeName(out, name);
}

// The kind itself is not written: readStoredProperty switches on the kind of the property it is
// filling. The cases here and there must therefore match in number, order and width of fields.
void writeStoredProperty(PackageWriter& writer, Writer& out, const UProperty& property) {
    writeStoredField(writer, out, property);
    out.writeI32(property.arrayDim);
    out.writeU32(property.propertyFlags);
    writer.writeName(out, property.category);
    // The reader decides by the flags it has just read whether these two bytes follow, so the
    // flags must go out first and both sides must test the same flag.
    if (property.propertyFlags & PropertyFlags::Replicated)
        out.writeU16(property.replicationOffset);

    switch (property.kind) {
    case PropertyKind::Byte:
        writer.writeObjectRef(out, property.enumType);
        break;
    case PropertyKind::Object:
        writer.writeObjectRef(out, property.propertyClass);
        break;
    case PropertyKind::Class:
        writer.writeObjectRef(out, property.propertyClass);
        writer.writeObjectRef(out, property.metaClass);
        break;
    case PropertyKind::Struct:
        writer.writeObjectRef(out, property.structType);
        break;
    case PropertyKind::Array:
        writer.writeObjectRef(out, property.inner);
        break;
    case PropertyKind::Map:
        // Both references name properties, so the reader's type check would not notice a swap;
        // only the order tells inner from valueProperty.
        writer.writeObjectRef(out, property.inner);
        writer.writeObjectRef(out, property.valueProperty);
        break;
    case PropertyKind::FixedArray:
        writer.writeObjectRef(out, property.inner);
        out.writeI32(property.count);
        break;
    default:
        break; // the other kinds store nothing more
    }
}

} // namespace hv
