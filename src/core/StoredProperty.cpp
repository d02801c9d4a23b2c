// Stored form of a property: the common fields, then the references its kind needs.
#include "core/StoredReference.h"
#include "core/UClass.h"
#include "core/UEnum.h"
#include "core/UProperty.h"
#include "package/PackageReader.h"

namespace hv {

// Reads follow the stored order exactly, since each one moves the shared reader on. The kind is
// not read here, so it must be set before this call.
void UProperty::serialize(PackageReader& reader, Linker& linker) {
    UField::serialize(reader, linker);
    arrayDim = reader.readI32();
    // A stored dimension of 0 or less becomes 1, so loops over the elements, as in
    // identicalStruct, run at least once.
    if (arrayDim < 1)
        arrayDim = 1;
    propertyFlags = reader.readU32();
    category = linker.readName(reader);
    // The two-byte offset is stored only under this flag, so the flags have to be read first.
    if (propertyFlags & PropertyFlags::Replicated)
        replicationOffset = reader.readU16();

    switch (kind) {
    case PropertyKind::Byte:
        enumType = readObjectOf<UEnum>(reader, linker);
        break;
    case PropertyKind::Object:
        propertyClass = readObjectOf<UClass>(reader, linker);
        break;
    // Two references are stored here, and swapping their reads would swap the two classes.
    case PropertyKind::Class:
        propertyClass = readObjectOf<UClass>(reader, linker);
        metaClass = readObjectOf<UClass>(reader, linker);
        break;
    case PropertyKind::Struct:
        structType = readObjectOf<UStruct>(reader, linker);
        break;
    case PropertyKind::Array:
        inner = readObjectOf<UProperty>(reader, linker);
        break;
    case PropertyKind::Map:
        inner = readObjectOf<UProperty>(reader, linker);
        valueProperty = readObjectOf<UProperty>(reader, linker);
        break;
    case PropertyKind::FixedArray:
        inner = readObjectOf<UProperty>(reader, linker);
        count = reader.readI32();
        break;
    default:
        break; // the other kinds store nothing more
    }
}

} // namespace hv
