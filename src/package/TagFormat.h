#pragma once

#include <cstdint>

namespace hv {

class PackageReader;
class Writer;

// The tag types of the tagged property stream, as stored in the low four bits of a tag's info byte.
enum TagType : uint8_t {
    ByteTag = 1,
    IntTag = 2,
    BoolTag = 3,
    FloatTag = 4,
    ObjectTag = 5,
    NameTag = 6,
    FixedStringTag = 7,
    ClassTag = 8,
    StructTag = 10,
    StringTag = 13,
};

inline constexpr uint8_t infoTypeMask = 0x0F;
inline constexpr uint8_t infoHighBit = 0x80; // a bool's value; for other types: an array index follows
inline constexpr int infoSizeShift = 4;

// The value size a size code gives, reading the explicit size for codes 5 to 7.
uint64_t readTagSize(PackageReader& reader, int sizeCode);
// The shortest size code for a value of `size` bytes: 0 to 4 only for exactly 1, 2, 4, 12 or 16 bytes.
int tagSizeCode(uint64_t size);
// The explicit size that codes 5 to 7 carry (nothing for codes 0 to 4).
void writeTagSize(Writer& writer, int sizeCode, uint64_t size);

// An element index in 1, 2 or 4 bytes, most significant first; the first byte's top bits give the length.
int32_t readArrayIndex(PackageReader& reader);
// The shortest form of an index from 0 to 0x3FFFFFFF.
void writeArrayIndex(Writer& writer, int32_t index);

} // namespace hv
