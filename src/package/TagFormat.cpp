/*
 * Encodes and decodes the two variable-length numbers of a property tag, its value size and its
 * array index. For a size, the code from tagSizeCode must be handed to writeTagSize and, on
 * loading, to readTagSize, since the size bytes do not tell their own width. An array index needs
 * no such code, as its first byte shows its length.
 */
#include "package/TagFormat.h"

#include "package/PackageReader.h"
#include "package/Writer.h"

namespace hv {

uint64_t readTagSize(PackageReader& reader, int sizeCode) {
    switch (sizeCode) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 12;
    case 4:
        return 16;
    case 5:
        return reader.readU8();
    case 6:
        return reader.readU16();
    default:
        return reader.readU32();
    }
}

int tagSizeCode(uint64_t size) {
    switch (size) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 12:
        return 3;
    case 16:
        return 4;
    default:
        break;
    }
    // Every other size is spelled out, small ones too: 3 gives code 5 with one byte, 300 gives
    // code 6 with two, and 70000 gives code 7 with four.
    if (size < 0x100)
        return 5;
    return size < 0x10000 ? 6 : 7;
}

void writeTagSize(Writer& writer, int sizeCode, uint64_t size) {
    if (sizeCode == 5)
        writer.writeU8(static_cast<int>(size));
    else if (sizeCode == 6)
        writer.writeU16(static_cast<uint16_t>(size));
    else if (sizeCode == 7)
        writer.writeU32(static_cast<uint32_t>(size));
}

int32_t readArrayIndex(PackageReader& reader) {
    uint32_t first = reader.readU8();
    if (first < 0x80)
        return static_cast<int32_t>(first);
    // First bytes from 0x80 to 0xBF start the two-byte form: 0x81 0x2C gives 0x100 | 0x2C, which
    // is 300.
    if (first < 0xC0)
        return static_cast<int32_t>(((first & 0x3F) << 8) | reader.readU8());
    uint8_t rest[3];
    reader.readBytes(rest, sizeof rest);
    return static_cast<int32_t>(((first & 0x3F) << 24) | (uint32_t{rest[0]} << 16) |
                                (uint32_t{rest[1]} << 8) | rest[2]);
}

void writeArrayIndex(Writer& writer, int32_t index) {
    auto j = static_cast<uint32_t>(index);
    if (j < 0x80) {
        writer.writeU8(static_cast<int>(j));
    } else if (j <= 0x3FFF) {
        writer.writeU8(static_cast<int>(0x80 | (j >> 8)));
        writer.writeU8(static_cast<int>(j & 0xFF));
    } else {
        // The first index to need this form is 16384, stored as C0 00 40 00. Both top bits mark
        // the length, which leaves 30 bits for the index.
        writer.writeU8(static_cast<int>(0xC0 | ((j >> 24) & 0x3F)));
        writer.writeU8(static_cast<int>((j >> 16) & 0xFF));
        writer.writeU8(static_cast<int>((j >> 8) & 0xFF));
        writer.writeU8(static_cast<int>(j & 0xFF));
    }
}

} // namespace hv
