/*
 * Reads little-endian numbers, compact indices and strings from a byte block, moving one cursor
 * forward. Fixed-size reads call require before touching the data, and larger reads are built from
 * these or make the same test themselves. The constructor accepts any position, so the bounds
 * tests have to cope with a cursor beyond the end.
 */
#include "package/PackageReader.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace hv {

namespace {

[[noreturn]] void throwReadPastEnd() {
    throw std::runtime_error("read past end of package data");
}

// Values of 0x800 and above take three bytes, and 0xE9 becomes C3 A9. A surrogate is encoded like
// any other unit.
void appendUtf8Unit(std::string& out, uint16_t unit) {
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

// One unit of 0x100 or more switches the whole text to UTF-8, so 0xE9 is one byte in one string
// and two in another. Three bytes per unit is the most the second form needs.
std::string textFromUnits(const std::vector<uint16_t>& units) {
    std::string out;
    bool latin1 = true;
    for (uint16_t unit : units)
        latin1 = latin1 && unit < 0x100;
    if (latin1) {
        out.reserve(units.size());
        for (uint16_t unit : units)
            out += static_cast<char>(unit);
        return out;
    }
    out.reserve(units.size() * 3);
    for (uint16_t unit : units)
        appendUtf8Unit(out, unit);
    return out;
}

} // namespace

PackageReader::PackageReader(const uint8_t* data, uint64_t size, uint64_t position)
    : data_(data), size_(size), position_(position) {}

// The position is compared first because size_ - position_ would wrap to a huge value for a cursor
// beyond the end.
void PackageReader::require(uint64_t n) const {
    if (position_ > size_ || size_ - position_ < n)
        throwReadPastEnd();
}

void PackageReader::requireCount(uint64_t count, uint64_t recordSize) const {
    // Divided rather than multiplied, so that no count can overflow the product.
    if (position_ > size_ || (recordSize != 0 && count > (size_ - position_) / recordSize))
        throwReadPastEnd();
}

size_t PackageReader::readArrayCount(uint64_t minRecordSize, const char* negativeMessage) {
    const int32_t count = readCompactIndex();
    // Tested before the cast, which would turn -1 into an enormous unsigned count.
    if (count < 0)
        throw std::runtime_error(negativeMessage);
    requireCount(static_cast<uint64_t>(count), minRecordSize);
    return static_cast<size_t>(count);
}

void PackageReader::readBytes(void* destination, uint64_t n) {
    require(n);
    if (n > 0)
        std::memcpy(destination, data_ + position_, n);
    position_ += n;
}

uint8_t PackageReader::readU8() {
    require(1);
    return data_[position_++];
}

uint16_t PackageReader::readU16() {
    require(2);
    const uint8_t* p = data_ + position_;
    position_ += 2;
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t PackageReader::readU32() {
    require(4);
    const uint8_t* p = data_ + position_;
    position_ += 4;
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

int32_t PackageReader::readI32() {
    return static_cast<int32_t>(readU32());
}

uint64_t PackageReader::readU64() {
    // Asking for all eight bytes at once keeps the cursor in place on failure; otherwise the low
    // half could be consumed before the high half throws.
    require(8);
    uint64_t low = readU32();
    uint64_t high = readU32();
    return low | (high << 32);
}

float PackageReader::readFloat() {
    return std::bit_cast<float>(readU32());
}

// The first byte holds the sign in 0x80, a continue flag in 0x40 and six magnitude bits; the next
// three hold seven bits each, with 0x80 as the flag. Bytes 64 01 (hex) give 36 + (1 << 6) = 100,
// and E4 01 gives -100.
int32_t PackageReader::readCompactIndex() {
    uint8_t byte = readU8();
    const bool negative = (byte & 0x80) != 0;
    uint32_t magnitude = byte & 0x3F;
    bool more = (byte & 0x40) != 0;
    for (int shift = 6; more && shift <= 20; shift += 7) {
        byte = readU8();
        magnitude |= static_cast<uint32_t>(byte & 0x7F) << shift;
        more = (byte & 0x80) != 0;
    }
    // The fifth byte holds only magnitude bits 27-31 and always ends the value.
    if (more)
        magnitude |= static_cast<uint32_t>(readU8() & 0x1F) << 27;
    // Negated as unsigned, so a magnitude of 0x80000000 yields the lowest int32_t without signed
    // overflow.
    return static_cast<int32_t>(negative ? 0u - magnitude : magnitude);
}

std::string PackageReader::readString() {
    const int32_t length = readCompactIndex();
    if (length > 0) {
        require(static_cast<uint64_t>(length));
        std::string text(reinterpret_cast<const char*>(data_ + position_), static_cast<size_t>(length));
        position_ += static_cast<uint64_t>(length);
        if (text.back() == '\0')
            text.pop_back();
        return text;
    }
    if (length < 0) {
        // Widened before negating, so the lowest length becomes 2147483648 and the doubled byte
        // count still fits. The test precedes the allocation of the units.
        const uint64_t count = static_cast<uint64_t>(-static_cast<int64_t>(length));
        require(count * 2);
        std::vector<uint16_t> units(count);
        for (uint16_t& unit : units)
            unit = readU16();
        while (!units.empty() && units.back() == 0)
            units.pop_back();
        return textFromUnits(units);
    }
    return {};
}

void PackageReader::skip(uint64_t n) {
    require(n);
    position_ += n;
}

void PackageReader::seek(uint64_t position) {
    if (position > size_)
        throw std::runtime_error("seek past end of package data");
    position_ = position;
}

} // namespace hv
