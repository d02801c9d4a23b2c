/*
 * Answers typed property lookups by decoding values from the package file's bytes on each call. A
 * lookup goes through find or findTyped to a tag, and valueReader then opens a fresh reader at
 * that tag's offset, so lookups share no read position and can come in any order. Bools are the
 * exception: their value sits in the tag itself and no reader is opened.
 */
#include "package/RawProperties.h"

#include "core/AsciiCase.h"
#include "package/PackageFile.h"
#include "package/TagFormat.h"

#include <utility>

namespace hv {

namespace {

constexpr uint32_t vectorSize = 12;

} // namespace

RawProperties::RawProperties(const PackageFile* file, std::vector<RawTag> tags, uint64_t dataOffset)
    : file_(file), tags_(std::move(tags)), dataOffset_(dataOffset) {}

// A linear scan in stream order. The pointer leads into tags_, so it holds only while this object
// lives and is not assigned to.
const RawTag* RawProperties::find(std::string_view name, int32_t index) const {
    for (const RawTag& tag : tags_) {
        if (tag.arrayIndex == index && equalsIgnoreCase(tag.name, name))
            return &tag;
    }
    return nullptr;
}

const RawTag* RawProperties::findTyped(std::string_view name, int32_t index, uint8_t type) const {
    const RawTag* tag = find(name, index);
    return tag && tag->type == type ? tag : nullptr;
}

std::optional<uint8_t> RawProperties::byteValue(std::string_view name, int32_t index) const {
    const RawTag* tag = findTyped(name, index, ByteTag);
    if (!tag)
        return std::nullopt;
    return valueReader(*tag).readU8();
}

std::optional<int32_t> RawProperties::intValue(std::string_view name, int32_t index) const {
    const RawTag* tag = findTyped(name, index, IntTag);
    if (!tag)
        return std::nullopt;
    return valueReader(*tag).readI32();
}

std::optional<float> RawProperties::floatValue(std::string_view name, int32_t index) const {
    const RawTag* tag = findTyped(name, index, FloatTag);
    if (!tag)
        return std::nullopt;
    return valueReader(*tag).readFloat();
}

std::optional<bool> RawProperties::boolValue(std::string_view name, int32_t index) const {
    const RawTag* tag = findTyped(name, index, BoolTag);
    if (!tag)
        return std::nullopt;
    return tag->boolValue != 0;
}

std::optional<int32_t> RawProperties::objectValue(std::string_view name, int32_t index) const {
    const RawTag* tag = find(name, index);
    // Two tag types hold the same kind of value here, so this goes through find and checks the
    // type itself instead of using findTyped.
    if (!tag || (tag->type != ObjectTag && tag->type != ClassTag))
        return std::nullopt;
    return valueReader(*tag).readCompactIndex();
}

std::optional<std::string> RawProperties::nameValue(std::string_view name, int32_t index) const {
    const RawTag* tag = findTyped(name, index, NameTag);
    if (!tag)
        return std::nullopt;
    // The value is an index into the file's names, so it takes two steps: decode the index, then
    // copy the text it leads to.
    return file_->nameAt(valueReader(*tag).readCompactIndex()).text;
}

std::optional<Vector> RawProperties::vectorValue(std::string_view name, int32_t index) const {
    const RawTag* tag = findTyped(name, index, StructTag);
    // The size stands in for a check of the struct's name: three floats of 4 bytes make 12. A
    // struct tag of 16 bytes gives nothing rather than its first three floats.
    if (!tag || tag->size != vectorSize)
        return std::nullopt;
    PackageReader reader = valueReader(*tag);
    Vector v;
    v.x = reader.readFloat();
    v.y = reader.readFloat();
    v.z = reader.readFloat();
    return v;
}

PackageReader RawProperties::valueReader(const RawTag& tag) const {
    // The reader does not end where the value ends: tag.size is not passed on, so a caller must
    // itself stop after that many bytes.
    return PackageReader(file_->bytes().data(), file_->bytes().size(), tag.valueOffset);
}

PackageReader RawProperties::dataReader() const {
    return PackageReader(file_->bytes().data(), file_->bytes().size(), dataOffset_);
}

} // namespace hv
