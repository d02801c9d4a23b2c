// Stored form of a property: the common fields, then the references its kind needs.
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "package/PackageReader.h"
#include "package/StoredForms.h"
#include "package/StoredReference.h"

namespace hv {

// The property's kind must be set before this call, because it is not in the stream and decides
// how many references are read at the end. A wrong kind would leave the reader at the wrong
// position.
void readStoredProperty(UProperty& property, PackageReader& reader, Linker& linker) {
    readStoredField(property, reader, linker);
    property.arrayDim = reader.readI32();
    // A stored dimension of 0 or -3 becomes 1, so arrayDim is at least 1 after loading.
    if (property.arrayDim < 1)
        property.arrayDim = 1;
    property.propertyFlags = reader.readU32();
    property.category = linker.readName(reader);
    // Tests the flags read just above. Without the flag nothing is read and replicationOffset
    // keeps the value it had.
    if (property.propertyFlags & PropertyFlags::Replicated)
        property.replicationOffset = reader.readU16();

    // A reference to an object of another type reads as null, like a stored none, so these
    // pointers can be null after loading even when the stream held a reference.
    switch (property.kind) {
    case PropertyKind::Byte:
        property.enumType = readObjectOf<UEnum>(reader, linker);
        break;
    case PropertyKind::Object:
        property.propertyClass = readObjectOf<UClass>(reader, linker);
        break;
    case PropertyKind::Class:
        property.propertyClass = readObjectOf<UClass>(reader, linker);
        property.metaClass = readObjectOf<UClass>(reader, linker);
        break;
    case PropertyKind::Struct:
        property.structType = readObjectOf<UStruct>(reader, linker);
        break;
    case PropertyKind::Array:
        property.inner = readObjectOf<UProperty>(reader, linker);
        break;
    case PropertyKind::Map:
        property.inner = readObjectOf<UProperty>(reader, linker);
        property.valueProperty = readObjectOf<UProperty>(reader, linker);
        break;
    case PropertyKind::FixedArray:
        property.inner = readObjectOf<UProperty>(reader, linker);
        property.count = reader.readI32();
        break;
    default:
        break; // the other kinds store nothing more
    }
}

} // namespace hv
