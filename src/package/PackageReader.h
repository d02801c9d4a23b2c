#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace hv {

// A bounded little-endian cursor over bytes it does not own (package files
// and the object data inside them). Every read tests the bounds first and
// throws std::runtime_error "read past end of package data" rather than
// reading outside the block; a failed single-part read leaves the position
// unchanged. The bytes must outlive every reader over them; copying a reader
// copies its cursor.
class PackageReader {
public:
    // The position may lie beyond size (a file's offsets are untrusted): every
    // read then fails.
    PackageReader(const uint8_t* data, uint64_t size, uint64_t position = 0);

    // Throws unless n bytes remain at the position.
    void require(uint64_t n) const;
    // Throws unless count records of recordSize bytes each remain: a count read
    // from the file is checked before anything is allocated for it.
    void requireCount(uint64_t count, uint64_t recordSize) const;
    // A compact array count. A negative count throws `negativeMessage`; a count whose records, at
    // `minRecordSize` stored bytes each, would not fit the bytes left throws "read past end of package
    // data", so nothing is allocated for data that is not there.
    size_t readArrayCount(uint64_t minRecordSize, const char* negativeMessage = "negative array count");

    void readBytes(void* destination, uint64_t n);
    uint8_t readU8();
    uint16_t readU16();
    uint32_t readU32();
    int32_t readI32();
    uint64_t readU64();
    float readFloat();

    // A signed value in 1 to 5 bytes. Bytes are consumed one at a time, so a
    // value cut short by the end leaves the position after its last byte.
    int32_t readCompactIndex();

    // A compact length L, then nothing (L = 0), L bytes with one trailing 0
    // removed (L > 0), or -L UTF-16LE units without their trailing zero units
    // (L < 0): as Latin-1 bytes when every unit is below 256, otherwise each
    // unit encoded on its own as UTF-8 (surrogates are not paired).
    std::string readString();

    void skip(uint64_t n);
    // A position equal to size is accepted; beyond it throws
    // "seek past end of package data".
    void seek(uint64_t position);
    uint64_t tell() const { return position_; }

private:
    const uint8_t* data_;
    uint64_t size_;
    uint64_t position_;
};

} // namespace hv
