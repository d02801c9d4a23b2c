/*
 * Serializes values into one growing byte vector. Wider integers are split into narrower ones, low
 * half first, until they reach writeU8, so the output does not depend on the byte order of the
 * host. Strings take one of two encodings, and the sign of the length in front tells a reader
 * which one was used.
 */
#include "package/Writer.h"

#include <bit>
#include <limits>
#include <optional>
#include <stdexcept>

namespace hv {

namespace {

// A length that the compact index cannot carry would write a corrupt string.
int32_t storedLength(size_t count) {
    // The stored length includes the terminator, so count + 1 has to fit. The largest count
    // accepted is 2^31 - 2, and the result can also be negated without overflow.
    if (count >= static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("string too long for a package");
    return static_cast<int32_t>(count + 1);
}

bool isContinuation(uint8_t byte) {
    return (byte & 0xC0) == 0x80;
}

// The text as 16-bit units, when it is UTF-8 of one- to three-byte sequences of which at least one
// gives a value above 0xFF; none otherwise. Overlong forms and surrogates are taken as they come.
std::optional<std::vector<uint16_t>> wideUnits(const std::string& text) {
    std::vector<uint16_t> units;
    units.reserve(text.size());
    bool aboveLatin1 = false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    size_t size = text.size();
    for (size_t i = 0; i < size;) {
        uint8_t lead = bytes[i];
        uint32_t value;
        size_t length;
        if (lead < 0x80) {
            value = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            // The length test comes first so that a sequence cut off by the end of the text is not
            // read past it.
            if (size - i < length || !isContinuation(bytes[i + 1]))
                return std::nullopt;
            // For example C3 A9 gives (3 << 6) | 0x29 = 0xE9, which does not count as above 0xFF.
            value = ((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            if (size - i < length || !isContinuation(bytes[i + 1]) || !isContinuation(bytes[i + 2]))
                return std::nullopt;
            // For example E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC, enough to make the whole
            // text wide.
            value = ((lead & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
        } else {
            // Leads of four-byte sequences and stray continuation bytes end up here, and the
            // caller then stores the raw bytes.
            return std::nullopt;
        }
        aboveLatin1 = aboveLatin1 || value > 0xFF;
        units.push_back(static_cast<uint16_t>(value));
        i += length;
    }
    if (!aboveLatin1)
        return std::nullopt;
    return units;
}

} // namespace

void Writer::writeU8(int value) {
    bytes_.push_back(static_cast<uint8_t>(value));
}

void Writer::writeU16(uint16_t value) {
    writeU8(value & 0xFF);
    writeU8(value >> 8);
}

void Writer::writeI32(int32_t value) {
    writeU32(static_cast<uint32_t>(value));
}

void Writer::writeU32(uint32_t value) {
    writeU16(static_cast<uint16_t>(value));
    writeU16(static_cast<uint16_t>(value >> 16));
}

void Writer::writeU64(uint64_t value) {
    writeU32(static_cast<uint32_t>(value));
    writeU32(static_cast<uint32_t>(value >> 32));
}

void Writer::writeFloat(float value) {
    writeU32(std::bit_cast<uint32_t>(value));
}

void Writer::writeCompactIndex(int32_t value) {
    // The magnitude of the most negative value, 2^31, fits the unsigned form.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The first byte holds the sign in 0x80, a "more follows" flag in 0x40 and the low six bits.
    // Later bytes hold seven bits each with the flag in 0x80. For example 100 is written as 64 01
    // and -100 as E4 01 (hex).
    int first = static_cast<int>((value < 0 ? 0x80u : 0u) | (magnitude & 0x3F));
    magnitude >>= 6;
    writeU8(magnitude != 0 ? first | 0x40 : first);
    while (magnitude != 0) {
        int next = static_cast<int>(magnitude & 0x7F);
        magnitude >>= 7;
        writeU8(magnitude != 0 ? next | 0x80 : next);
    }
}

void Writer::writeString(const std::string& text) {
    if (std::optional<std::vector<uint16_t>> units = wideUnits(text)) {
        // A negative length marks 16-bit units and counts the terminator, so three units are
        // stored as -4. A NUL inside the text is written like any other unit here, unlike in the
        // byte form below.
        writeCompactIndex(-storedLength(units->size()));
        for (uint16_t unit : *units)
            writeU16(unit);
        writeU16(0);
        return;
    }
    size_t length = 0;
    while (length < text.size() && text[length] != '\0')
        ++length;
    // Empty text, or byte-form text that starts with a NUL, is a lone 0 length with no terminator
    // after it.
    if (length == 0) {
        writeCompactIndex(0);
        return;
    }
    writeCompactIndex(storedLength(length));
    writeBytes(text.data(), length);
    writeU8(0);
}

void Writer::writeBytes(const void* data, size_t count) {
    if (count == 0)
        return;
    const auto* begin = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), begin, begin + count);
}

void Writer::patchU32(size_t offset, uint32_t value) {
    // Low byte first, to match writeU32. The caller must make sure that offset + 4 does not exceed
    // size(), for instance by taking size() just before writing a placeholder.
    for (size_t i = 0; i < 4; ++i)
        bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace hv
