#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hv {

// The output buffer of everything written into a package file: little-endian values appended at the
// end, compact indexes in their shortest form and strings in the form their text needs. It knows
// nothing of names, objects or positions inside a package; those are the package writer's.
class Writer {
public:
    void writeU8(int value); // the low 8 bits
    void writeU16(uint16_t value);
    void writeI32(int32_t value);
    void writeU32(uint32_t value);
    void writeU64(uint64_t value);
    void writeFloat(float value);
    // A signed value in 1 to 5 bytes.
    void writeCompactIndex(int32_t value);
    // UTF-8 text with a character above 0xFF (and none beyond three bytes) goes out as UTF-16; anything
    // else, invalid UTF-8 included, as the bytes held, up to the first NUL.
    void writeString(const std::string& text);
    void writeBytes(const void* data, size_t count);
    // Overwrites 4 bytes already written; the offset is not checked.
    void patchU32(size_t offset, uint32_t value);

    size_t size() const { return bytes_.size(); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace hv
