#include "package/TaggedProperties.h"

#include "core/ChainBounds.h"
#include "core/PropertyReference.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/TagFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace hv {

namespace {

bool kindAcceptsTag(PropertyKind kind, uint8_t type) {
    switch (type) {
    case ByteTag:
        return kind == PropertyKind::Byte;
    case IntTag:
        return kind == PropertyKind::Int;
    case BoolTag:
        return kind == PropertyKind::Bool;
    case FloatTag:
        return kind == PropertyKind::Float;
    case ObjectTag:
    case ClassTag:
        return kind == PropertyKind::Object || kind == PropertyKind::Class;
    case NameTag:
        return kind == PropertyKind::Name;
    case FixedStringTag:
    case StringTag:
        return kind == PropertyKind::Str || kind == PropertyKind::String;
    case StructTag:
        return kind == PropertyKind::Struct;
    default:
        return false;
    }
}

template <typename T> void store(uint8_t* element, T value) {
    std::memcpy(element, &value, sizeof value);
}

// An object of a class the property does not promise reads as None. The object may be a shell whose class
// is not loaded yet (a class of a package opened later in the load), so its class chain is loaded first:
// the check needs each class's parent.
void storeReference(const UProperty& property, uint8_t* element, UObject* object) {
    if (object && property.kind == PropertyKind::Object) {
        const UField* cls = object->objectClass;
        for (int step = 0; cls && step < maxChainSteps; ++step, cls = cls->superField)
            preloadObject(const_cast<UField*>(cls));
    }
    if (!acceptsReference(property, object))
        object = nullptr;
    if (property.kind == PropertyKind::Class)
        store(element, dynamic_cast<UClass*>(object));
    else
        store(element, object);
}

// Whole elements only: a property whose layout does not fit the value it is read into is not touched.
bool fitsWithin(const UProperty& property, int64_t index, int64_t valueSize) {
    int64_t element = property.elementSize();
    return property.offset >= 0 && index >= 0 && index < property.arrayDim &&
           property.offset + (index + 1) * element <= valueSize;
}

void readStruct(const UStruct& structType, uint8_t* value, PackageReader& reader, Linker& linker, int depth);

void readPositionalValue(const UProperty& property, uint8_t* element, PackageReader& reader, Linker& linker,
                         int depth) {
    switch (property.kind) {
    case PropertyKind::Byte:
        store(element, reader.readU8());
        break;
    case PropertyKind::Int:
        store(element, reader.readI32());
        break;
    case PropertyKind::Bool:
        store(element, uint32_t{reader.readU8() != 0});
        break;
    case PropertyKind::Float:
        store(element, reader.readFloat());
        break;
    case PropertyKind::Object:
    case PropertyKind::Class:
        storeReference(property, element, linker.readObject(reader));
        break;
    case PropertyKind::Name:
        store(element, linker.readName(reader));
        break;
    case PropertyKind::Str:
    case PropertyKind::String:
        *reinterpret_cast<ScriptString*>(element) = reader.readString();
        break;
    case PropertyKind::Struct:
        if (property.structType)
            readStruct(*property.structType, element, reader, linker, depth + 1);
        break;
    default:
        throw std::runtime_error("unsupported binary property type");
    }
}

void readStruct(const UStruct& structType, uint8_t* value, PackageReader& reader, Linker& linker, int depth) {
    // Struct types come from package data and may contain themselves.
    if (depth >= maxChainSteps)
        throw std::runtime_error("struct values nested too deeply");
    for (const UProperty* property : structType.collectProperties()) {
        if (property->propertyFlags & PropertyFlags::NotStored)
            continue;
        int64_t element = property->elementSize();
        for (int32_t i = 0; i < property->arrayDim; ++i) {
            if (!fitsWithin(*property, i, structType.size))
                throw std::runtime_error("struct member outside its struct");
            readPositionalValue(*property, value + property->offset + i * element, reader, linker, depth);
        }
    }
}

// The property a tag names: the last of that name in the laid-out list, so a class's own property wins
// over an inherited one; a struct tag passes over same-named properties of other kinds.
const UProperty* findTaggedProperty(const UClass& cls, Name name, uint8_t type) {
    for (auto it = cls.properties.rbegin(); it != cls.properties.rend(); ++it) {
        const UProperty* property = *it;
        if (property->name != name)
            continue;
        if (type == StructTag && property->kind != PropertyKind::Struct)
            continue;
        return property;
    }
    return nullptr;
}

void readTagValue(const UProperty& property, uint8_t* element, uint8_t info, uint64_t size,
                  PackageReader& reader, Linker& linker) {
    switch (info & infoTypeMask) {
    case BoolTag:
        store(element, uint32_t{(info & infoHighBit) != 0});
        break;
    case FixedStringTag: {
        reader.require(size);
        std::string text(size, '\0');
        reader.readBytes(text.data(), size);
        text.resize(std::strlen(text.c_str()));
        *reinterpret_cast<ScriptString*>(element) = std::move(text);
        break;
    }
    case StringTag:
        *reinterpret_cast<ScriptString*>(element) = reader.readString();
        break;
    case StructTag:
        if (property.structType)
            readStruct(*property.structType, element, reader, linker, 0);
        break;
    default:
        // Byte, int, float, object, class and name tags hold the value as the positional form does.
        readPositionalValue(property, element, reader, linker, 0);
        break;
    }
}

} // namespace

void readTaggedProperties(const UClass* cls, uint8_t* block, PackageReader& reader, Linker& linker,
                          const UObject* owner) {
    bool skipAll = !cls || !block;
    // The owner's block is what is written: a class bound again after its default object was made can be
    // laid out past the block that object has.
    int64_t blockSize = skipAll ? 0 : cls->size;
    if (owner && block == owner->propertyBlock)
        blockSize = std::min(blockSize, owner->propertyBlockSize);
    for (;;) {
        Name name = linker.readName(reader);
        if (name.isNone())
            return;
        uint8_t info = reader.readU8();
        uint8_t type = info & infoTypeMask;
        if (type == StructTag)
            linker.readName(reader);
        uint64_t size = readTagSize(reader, (info >> infoSizeShift) & 7);
        int32_t index = 0;
        if (type == BoolTag)
            size = 0;
        else if (info & infoHighBit)
            index = readArrayIndex(reader);
        uint64_t valueStart = reader.tell();

        const UProperty* property = skipAll ? nullptr : findTaggedProperty(*cls, name, type);
        if (property && kindAcceptsTag(property->kind, type) && fitsWithin(*property, index, blockSize)) {
            uint8_t* element = block + property->offset + index * property->elementSize();
            try {
                readTagValue(*property, element, info, size, reader, linker);
            } catch (const std::exception& error) {
                // One value that cannot be read costs only that value.
                const std::string ownerPath = owner ? owner->pathName() : cls->pathName();
                std::fprintf(stderr, "warning: failed reading %s of %s in %s: %s\n", name.str().c_str(),
                             ownerPath.c_str(), linker.package.str().c_str(), error.what());
            }
        }
        reader.seek(valueStart + size);
    }
}

void readBinaryStruct(const UStruct* structType, uint8_t* value, PackageReader& reader, Linker& linker) {
    if (structType)
        readStruct(*structType, value, reader, linker, 0);
}

} // namespace hv
