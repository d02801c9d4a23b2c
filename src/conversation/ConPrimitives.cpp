// The primitive encodings of conversation files: little-endian int32s, bools as int32s whose first byte's
// bit 0 is the value, strings with an int32 length, name references and flag reference lists.
#include "conversation/ConFileFormat.h"

#include <bit>
#include <cstring>

namespace hv::compiler {

namespace {

// Marks the reader as cut short: nothing further can be read.
void cutShort(ConReader& reader) {
    reader.truncated = true;
    // Moving to the end makes every later read of one or more bytes fail too, so a caller can
    // check truncated once after several reads.
    reader.position = reader.bytes.size();
}

} // namespace

std::string_view readConBytes(ConReader& reader, int64_t count) {
    // A negative count is refused before the cast, which would turn it into a huge one. Comparing
    // with the bytes left, rather than adding count to position, cannot overflow as long as
    // position stays within the bytes.
    if (count < 0 || static_cast<uint64_t>(count) > reader.bytes.size() - reader.position) {
        cutShort(reader);
        return {};
    }
    const std::string_view taken = reader.bytes.substr(reader.position, static_cast<size_t>(count));
    reader.position += taken.size();
    return taken;
}

int32_t readConInt(ConReader& reader) {
    const std::string_view bytes = readConBytes(reader, 4);
    if (bytes.size() != 4)
        return 0;
    uint32_t value = 0;
    // The lowest byte comes first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300.
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    return static_cast<int32_t>(value);
}

float readConFloat(ConReader& reader) {
    return std::bit_cast<float>(readConInt(reader));
}

bool readConBool(ConReader& reader) {
    // Only the lowest bit counts, so 2 reads as false and 3 as true.
    return (readConInt(reader) & 1) != 0;
}

std::array<uint8_t, 8> readConRaw8(ConReader& reader) {
    std::array<uint8_t, 8> raw{};
    const std::string_view bytes = readConBytes(reader, 8);
    // After a short read the array keeps its zeros.
    if (bytes.size() == raw.size())
        std::memcpy(raw.data(), bytes.data(), raw.size());
    return raw;
}

std::string readConString(ConReader& reader) {
    const int32_t length = readConInt(reader);
    // This also covers the 0 that readConInt gives when the length itself is cut short.
    if (length <= 0)
        return {};
    const std::string_view bytes = readConBytes(reader, length);
    // The whole length is consumed, but the text ends at the first NUL: length 4 with "ab\0c"
    // gives "ab" and still moves on 4 bytes. Without a NUL, find gives npos and all bytes are
    // kept.
    return std::string(bytes.substr(0, bytes.find('\0')));
}

std::string readConNameRef(ConReader& reader) {
    // The id only tells whether a text follows; the text is the reference's own.
    const int32_t id = readConInt(reader);
    // After a negative id no length field follows, so reading one here would eat into the next
    // field.
    if (!reader.truncated && id < 0)
        return {};
    return readConString(reader);
}

std::vector<ConFlagRef> readConFlagRefs(ConReader& reader) {
    std::vector<ConFlagRef> flags;
    const int32_t count = readConInt(reader);
    // The count comes from the file, so the loop also stops once the bytes run out. The entry
    // being read at that point stays in the list; a negative count gives an empty list.
    for (int32_t i = 0; i < count && !reader.truncated; ++i) {
        ConFlagRef& flag = flags.emplace_back();
        flag.opaqueValue = readConInt(reader);
        flag.flagName = readConString(reader);
        flag.value = readConBool(reader);
        flag.expiration = readConInt(reader);
    }
    return flags;
}

void writeConInt(ConWriter& writer, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        writer.out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

void writeConFloat(ConWriter& writer, float value) {
    writeConInt(writer, std::bit_cast<int32_t>(value));
}

void writeConBool(ConWriter& writer, bool value) {
    writeConInt(writer, value ? 1 : 0);
}

void writeConRaw8(ConWriter& writer, const std::array<uint8_t, 8>& bytes) {
    writer.out.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void writeConString(ConWriter& writer, const std::string& text) {
    writeConInt(writer, static_cast<int32_t>(text.size()));
    writer.out += text;
}

void writeConFlagRefs(ConWriter& writer, const std::vector<ConFlagRef>& flags) {
    writeConInt(writer, static_cast<int32_t>(flags.size()));
    // The field order must match readConFlagRefs.
    for (const ConFlagRef& flag : flags) {
        writeConInt(writer, flag.opaqueValue);
        writeConString(writer, flag.flagName);
        writeConBool(writer, flag.value);
        writeConInt(writer, flag.expiration);
    }
}

} // namespace hv::compiler
