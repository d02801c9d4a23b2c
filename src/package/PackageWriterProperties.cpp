/*
 * Stores property values in two forms. The tagged form walks a struct's properties, leaves out
 * elements equal to the defaults and puts a tag with name, type, size and index before each
 * remaining value. The positional form holds bare values, struct members one after another without
 * names, and serves as the payload behind a tag. writeTaggedProperties builds each payload in a
 * Writer of its own, because the tag in front states its size, and writeElementTag then joins the
 * two. Bools skip this, as their value sits in the tag itself.
 */
#include "package/PackageWriter.h"

#include "core/ChainBounds.h"
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "package/TagFormat.h"

#include <cstring>
#include <memory>
#include <optional>
#include <unordered_set>

namespace hv {

namespace {

// Copying the bytes avoids reading through a pointer of the wrong type or alignment.
template <typename T> T load(const uint8_t* element) {
    T value;
    std::memcpy(&value, element, sizeof value);
    return value;
}

// Whole elements only: a member whose layout runs outside its struct is not read.
bool fitsWithin(const UProperty& property, int64_t index, int64_t valueSize) {
    // Element 1 of a 4-byte property at offset 8 ends at 8 + 2 * 4 = 16, so it fits a struct of 16
    // bytes but not one of 15.
    int64_t element = property.elementSize();
    return property.offset >= 0 && index >= 0 && index < property.arrayDim &&
           property.offset + (index + 1) * element <= valueSize;
}

std::optional<TagType> tagTypeOf(PropertyKind kind) {
    switch (kind) {
    case PropertyKind::Byte:
        return ByteTag;
    case PropertyKind::Int:
        return IntTag;
    case PropertyKind::Bool:
        return BoolTag;
    case PropertyKind::Float:
        return FloatTag;
    case PropertyKind::Object:
    case PropertyKind::Class:
        return ObjectTag;
    case PropertyKind::Name:
        return NameTag;
    case PropertyKind::Str:
    case PropertyKind::String:
        return StringTag;
    case PropertyKind::Struct:
        return StructTag;
    default:
        return std::nullopt; // arrays, maps, fixed arrays and pointers are never tagged
    }
}

// A freshly initialised element, destroyed with the holder.
class FreshElement {
public:
    // The storage is zeroed, aligned for uint64_t and rounded up with a word to spare: 12 bytes
    // give 19 / 8 + 1 = 3 words.
    explicit FreshElement(const UProperty& property)
        : property_(property),
          storage_(new uint64_t[static_cast<size_t>(property.elementSize() + 7) / 8 + 1]()) {
        property_.initValue(storage_.get());
    }
    ~FreshElement() { property_.destroyValue(storage_.get()); }
    FreshElement(const FreshElement&) = delete;
    FreshElement& operator=(const FreshElement&) = delete;

    const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(storage_.get()); }

private:
    const UProperty& property_;
    std::unique_ptr<uint64_t[]> storage_;
};

} // namespace

bool PackageWriter::writeBinaryValue(Writer& writer, const UProperty* property, const uint8_t* element) {
    return property && writeValue(writer, *property, element, 0);
}

bool PackageWriter::writeValue(Writer& writer, const UProperty& property, const uint8_t* element, int depth) {
    switch (property.kind) {
    case PropertyKind::Byte:
        writer.writeU8(*element);
        return true;
    case PropertyKind::Int:
        writer.writeI32(load<int32_t>(element));
        return true;
    case PropertyKind::Bool:
        writer.writeU8(load<uint32_t>(element) != 0 ? 1 : 0);
        return true;
    case PropertyKind::Float:
        writer.writeFloat(load<float>(element));
        return true;
    case PropertyKind::Object:
    case PropertyKind::Class:
        writeObjectRef(writer, load<UObject*>(element));
        return true;
    case PropertyKind::Name:
        // The value in memory is an index too, but not the one stored: writeName turns it into an
        // index of the package's own name table.
        writeName(writer, Name::fromIndex(load<uint32_t>(element)));
        return true;
    case PropertyKind::Str:
    case PropertyKind::String:
        writer.writeString(*reinterpret_cast<const ScriptString*>(element));
        return true;
    case PropertyKind::Struct:
        break;
    default:
        return false;
    }
    const UStruct* structType = property.structType;
    // The depth limit ends the recursion for a struct that contains itself through its members.
    if (!structType || depth >= maxChainSteps)
        return false;
    // Without names in the stream a value is identified only by its place, so one member that
    // cannot be written fails the whole struct instead of being skipped. Bytes already written
    // stay in the writer.
    for (const UProperty* member : structType->collectProperties()) {
        if (member->propertyFlags & PropertyFlags::NotStored)
            continue;
        int64_t step = member->elementSize();
        for (int32_t i = 0; i < member->arrayDim; ++i) {
            if (!fitsWithin(*member, i, structType->size) ||
                !writeValue(writer, *member, element + member->offset + i * step, depth + 1))
                return false;
        }
    }
    return true;
}

void PackageWriter::writeTaggedProperties(Writer& writer, const UStruct* structType, const uint8_t* data,
                                          const uint8_t* defaults, int64_t defaultsSize) {
    if (structType && data) {
        std::unordered_set<Name> seen;
        for (const UProperty* property : structType->collectProperties()) {
            // A redeclared name is written once, under the most derived declaration.
            if (!seen.insert(property->name).second)
                continue;
            std::optional<TagType> type = tagTypeOf(property->kind);
            if ((property->propertyFlags & PropertyFlags::NotStored) || !type)
                continue;
            int64_t step = property->elementSize();
            for (int32_t j = 0; j < property->arrayDim; ++j) {
                // Later elements lie further out, so none of them can fit either.
                if (!fitsWithin(*property, j, structType->size))
                    break;
                int64_t offset = property->offset + j * step;
                const uint8_t* element = data + offset;
                bool equal;
                // With 16 bytes of defaults, a 4-byte element at offset 12 is compared with them,
                // while one at 16 is compared with a fresh value.
                if (defaults && offset + step <= defaultsSize) {
                    equal = property->identicalValue(element, defaults + offset);
                } else {
                    FreshElement fresh(*property);
                    equal = property->identicalValue(element, fresh.data());
                }
                if (equal)
                    continue;
                auto lost = [&] {
                    return "value of " + property->name.str() + "[" + std::to_string(j) + "] in " +
                           currentExportPath() + " not stored";
                };
                if (*type == BoolTag) {
                    // A bool tag carries its value in the info byte and has no index.
                    if (j != 0) {
                        warn(lost());
                        continue;
                    }
                    writeName(writer, property->name);
                    writer.writeU8(BoolTag | (load<uint32_t>(element) != 0 ? infoHighBit : 0));
                    continue;
                }
                // A failed value is dropped with this buffer, but names and imports it registered
                // stay in the tables.
                Writer value;
                if (!writeBinaryValue(value, property, element)) {
                    warn(lost());
                    continue;
                }
                writeElementTag(writer, *property, j, value);
            }
        }
    }
    writeName(writer, Name());
}

void PackageWriter::writeElementTag(Writer& writer, const UProperty& property, int32_t index,
                                    const Writer& value) {
    // The dereference relies on the caller, which skips properties without a tag type. Likewise
    // structType is set below, because writeValue has rejected a struct property without one.
    TagType type = *tagTypeOf(property.kind);
    int sizeCode = tagSizeCode(value.size());
    writeName(writer, property.name);
    // The high bit announces an index field. Element 0 leaves it clear and stores no index.
    writer.writeU8(type | (sizeCode << infoSizeShift) | (index != 0 ? infoHighBit : 0));
    if (type == StructTag)
        writeName(writer, property.structType->name);
    writeTagSize(writer, sizeCode, value.size());
    if (index != 0)
        writeArrayIndex(writer, index);
    writer.writeBytes(value.bytes().data(), value.size());
}

} // namespace hv
