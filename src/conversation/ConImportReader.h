#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace hv::compiler {

// Thrown when a field needs a byte past the end of a conversation file, or a block length moves back.
struct ConFileTruncated : std::runtime_error {
    ConFileTruncated() : std::runtime_error("truncated conversation file") {}
};

// The import's reading primitives over the bytes of one conversation file, all little-endian. A field that
// does not fit in what is left throws ConFileTruncated; nothing reads past the end.
class ConImportReader {
public:
    explicit ConImportReader(std::string_view bytes, size_t position = 0) : bytes_(bytes), position_(position) {}

    int32_t int32();
    bool boolean() { return (int32() & 1) != 0; }
    // A length L, then nothing for L <= 0, otherwise L bytes cut at their first NUL.
    std::string string();
    // A length L, then L bytes passed over when L > 0.
    void skipString();
    void skip(uint64_t count) { take(count); }
    // The next `count` bytes.
    std::string_view take(uint64_t count);
    // Throws unless `count` records of at least `recordSize` bytes each can follow.
    void requireCount(int64_t count, uint64_t recordSize) const;

    size_t position() const { return position_; }
    size_t left() const { return bytes_.size() - position_; }

private:
    std::string_view bytes_;
    size_t position_;
};

} // namespace hv::compiler
