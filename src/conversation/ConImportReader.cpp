/*
 * Moves one cursor through a borrowed view of the file's bytes, which must outlive the reader. The
 * string calls combine a checked length with a checked block.
 */
#include "conversation/ConImportReader.h"

namespace hv::compiler {

int32_t ConImportReader::int32() {
    if (left() < 4)
        throw ConFileTruncated();
    uint32_t value = 0;
    // Starts at the highest byte, so 1C 00 00 00 gives 28 whatever the host's byte order.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes_[position_ + static_cast<size_t>(i)]);
    position_ += 4;
    return static_cast<int32_t>(value);
}

std::string ConImportReader::string() {
    const int32_t length = int32();
    if (length <= 0)
        return {};
    std::string_view text = take(static_cast<uint64_t>(length));
    return std::string(text.substr(0, text.find('\0')));
}

void ConImportReader::skipString() {
    const int32_t length = int32();
    if (length > 0)
        skip(static_cast<uint64_t>(length));
}

std::string_view ConImportReader::take(uint64_t count) {
    if (count > left())
        throw ConFileTruncated();
    std::string_view taken = bytes_.substr(position_, static_cast<size_t>(count));
    position_ += static_cast<size_t>(count);
    return taken;
}

void ConImportReader::requireCount(int64_t count, uint64_t recordSize) const {
    // Dividing avoids an overflowing product: 100 bytes left allow 6 records of 16. Zero and
    // negative counts pass.
    if (count > 0 && static_cast<uint64_t>(count) > left() / recordSize)
        throw ConFileTruncated();
}

} // namespace hv::compiler
