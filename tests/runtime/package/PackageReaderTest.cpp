/*
 * Checks the cursor that reads package data, on byte arrays written by hand. Most tests compare
 * the position as well as the value, since a wrong number of consumed bytes would shift whatever
 * is read next. A fixed-width read that fails leaves the position where it was, while a compact
 * index that is cut short keeps what it consumed. Failures are told apart by their message.
 */
#include "package/PackageReader.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <vector>

namespace hv {
namespace {

using test::errorText;

constexpr const char* kPastEnd = "read past end of package data";

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string out;
    for (uint8_t b : bytes) {
        char text[4];
        std::snprintf(text, sizeof text, "%02X ", b);
        out += text;
    }
    return out;
}

struct CompactCase {
    std::vector<uint8_t> bytes;
    int32_t value;
    uint64_t consumed;
};

TEST(PackageReader, CompactIndexFromHandMadeBytes) {
    // The first byte has the sign in 0x80, the mark for more bytes in 0x40 and six value bits;
    // later bytes have the mark in 0x80 and seven value bits, lowest bits first. So 0xC0 0x01 is
    // -(0 + 1 * 64) = -64. Four bytes hold 6 + 21 = 27 bits, which leaves five for the fifth.
    const CompactCase cases[] = {
        {{0x00}, 0, 1},
        {{0x01}, 1, 1},
        {{0x81}, -1, 1},
        {{0x3F}, 63, 1},
        {{0x80}, 0, 1}, // negative zero
        {{0x40, 0x01}, 64, 2},
        {{0xC0, 0x01}, -64, 2},
        {{0x7F, 0x7F}, 8191, 2},
        {{0x40, 0x80, 0x01}, 8192, 3},
        {{0x40, 0x80, 0x80, 0x01}, 1048576, 4},
        {{0x40, 0x80, 0x80, 0x80, 0x01}, 134217728, 5},
        {{0x7F, 0xFF, 0xFF, 0xFF, 0x0F}, INT32_MAX, 5},
        {{0xC0, 0x80, 0x80, 0x80, 0x10}, INT32_MIN, 5},
        {{0xC0, 0x80, 0x80, 0x80, 0x00}, 0, 5}, // negative zero, long form
        {{0x41, 0x00}, 1, 2},                   // longer than needed
        // The fifth byte gives only its low five bits and always ends the value.
        {{0x40, 0x80, 0x80, 0x80, 0xE1}, 134217728, 5},
        {{0x40, 0x80, 0x80, 0x80, 0xFF, 0x01}, static_cast<int32_t>(0xF8000000u), 5},
        // Magnitudes above 2^31 wrap in 32 bits.
        {{0x7F, 0xFF, 0xFF, 0xFF, 0x1F}, -1, 5},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x1F}, 1, 5},
        // A byte after a value that ends is not part of it.
        {{0x3F, 0x40}, 63, 1},
    };
    for (const CompactCase& c : cases) {
        PackageReader reader(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(reader.readCompactIndex(), c.value) << hex(c.bytes);
        EXPECT_EQ(reader.tell(), c.consumed) << hex(c.bytes);
    }
}

TEST(PackageReader, CompactIndexCutShortConsumesWhatItRead) {
    // Each input is empty or ends in a byte that says more follows, so the read runs out exactly
    // at the end of the data and the position stays there.
    const std::vector<std::vector<uint8_t>> cases = {
        {}, {0x40}, {0xC0, 0x80}, {0x40, 0x80, 0x80}, {0x40, 0x80, 0x80, 0x80}};
    for (const std::vector<uint8_t>& bytes : cases) {
        PackageReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(errorText([&] { reader.readCompactIndex(); }), kPastEnd) << hex(bytes);
        EXPECT_EQ(reader.tell(), bytes.size()) << hex(bytes);
    }
}

struct StringCase {
    std::vector<uint8_t> bytes;
    std::string text;
};

TEST(PackageReader, StringsFromHandMadeBytes) {
    // Length 64 for 63 characters and the zero: the smallest length that needs two bytes.
    std::vector<uint8_t> long63 = {0x40, 0x01};
    long63.insert(long63.end(), 63, 'x');
    long63.push_back(0);

    // A positive length counts bytes, and one trailing zero is dropped. A negative one counts
    // UTF-16 units, and all trailing zeros go. The encoding is chosen for the string as a whole:
    // 0xE9 alone gives the byte E9, but next to 0x0100 it gives C3 A9.
    const StringCase cases[] = {
        {{0x00}, ""},
        {{0x01, 0x00}, ""},
        {{0x04, 'a', 'b', 'c', 0x00}, "abc"},
        {{0x03, 'a', 'b', 'c'}, "abc"}, // no terminator: every byte stays
        {{0x05, 'a', 'b', 'c', 0x00, 0x00}, std::string("abc\0", 4)},
        {{0x04, 'a', 0x00, 'b', 0x00}, std::string("a\0b", 3)},
        {{0x03, 0xE9, 0xFF, 0x00}, "\xE9\xFF"}, // bytes are kept as they are
        {long63, std::string(63, 'x')},
        // UTF-16: every unit below 256 gives one byte of that value.
        {{0x83, 0x41, 0x00, 0xE9, 0x00, 0x00, 0x00}, "\x41\xE9"},
        {{0x81, 0x00, 0x00}, ""},
        {{0x84, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, "A"}, // all trailing zeros go
        {{0x82, 0x41, 0x00, 0x42, 0x00}, "AB"},                        // no zero unit
        // Otherwise each unit is encoded on its own as UTF-8.
        {{0x82, 0x00, 0x01, 0x00, 0x00}, "\xC4\x80"},
        {{0x82, 0xE9, 0x00, 0x00, 0x01}, "\xC3\xA9\xC4\x80"},
        {{0x84, 0x41, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}, std::string("A\0\xC4\x80", 4)},
        {{0x82, 0xFF, 0x07, 0x00, 0x08}, "\xDF\xBF\xE0\xA0\x80"},
        {{0x82, 0xAC, 0x20, 0x00, 0x00}, "\xE2\x82\xAC"},
        {{0x82, 0xFF, 0xFF, 0x00, 0x00}, "\xEF\xBF\xBF"},
        {{0x82, 0x3D, 0xD8, 0x00, 0xDE}, "\xED\xA0\xBD\xED\xB8\x80"}, // surrogates stay unpaired
    };
    for (const StringCase& c : cases) {
        PackageReader reader(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(reader.readString(), c.text) << hex(c.bytes);
        // Zeros dropped from the text still count as read, so the next value starts behind them.
        EXPECT_EQ(reader.tell(), c.bytes.size()) << hex(c.bytes);
    }
}

TEST(PackageReader, StringsCutShortFail) {
    // A claimed length has to be checked against the bytes left. -2^31 has no positive counterpart
    // in int32, and as 2-byte units it makes 2^32 bytes, which is 0 in 32 bits.
    const std::vector<std::vector<uint8_t>> cases = {
        {0x05, 'a', 'b', 'c'},
        {0x82, 0x41, 0x00, 0x00},            // last unit cut short
        {0x7F, 0xFF, 0xFF, 0xFF, 0x07, 'a'}, // about 2^30 bytes claimed
        {0xC0, 0x80, 0x80, 0x80, 0x10, 'a'}, // -2^31 units claimed
        {0x40},
    };
    for (const std::vector<uint8_t>& bytes : cases) {
        PackageReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(errorText([&] { reader.readString(); }), kPastEnd) << hex(bytes);
    }
}

TEST(PackageReader, FixedWidthValuesAreLittleEndian) {
    const std::vector<uint8_t> bytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    PackageReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.readU8(), 0x01);
    EXPECT_EQ(reader.readU16(), 0x0302);
    EXPECT_EQ(reader.readU32(), 0x07060504u);
    // Seven of the eight bytes are used, so the 64-bit read has to start again from the front.
    reader.seek(0);
    EXPECT_EQ(reader.readU64(), 0x0807060504030201ull);

    // After the int come 0x3F800000 and 0xBFC00000, the IEEE bits of 1.0 and -1.5.
    const std::vector<uint8_t> signedAndFloat = {0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
                                                 0x80, 0x3F, 0x00, 0x00, 0xC0, 0xBF};
    PackageReader second(signedAndFloat.data(), signedAndFloat.size());
    EXPECT_EQ(second.readI32(), -2);
    EXPECT_EQ(second.readFloat(), 1.0f);
    EXPECT_EQ(second.readFloat(), -1.5f);

    uint8_t copied[3] = {};
    PackageReader third(bytes.data(), bytes.size(), 5);
    third.readBytes(copied, 3);
    EXPECT_EQ(copied[0], 0x06);
    EXPECT_EQ(copied[2], 0x08);
    EXPECT_EQ(third.tell(), 8u);
}

TEST(PackageReader, FailedReadLeavesPositionUnchanged) {
    struct Read {
        const char* what;
        size_t width;
        std::function<void(PackageReader&)> read;
    };
    const Read reads[] = {
        {"u8", 1, [](PackageReader& r) { r.readU8(); }},
        {"u16", 2, [](PackageReader& r) { r.readU16(); }},
        {"u32", 4, [](PackageReader& r) { r.readU32(); }},
        {"i32", 4, [](PackageReader& r) { r.readI32(); }},
        {"u64", 8, [](PackageReader& r) { r.readU64(); }},
        {"float", 4, [](PackageReader& r) { r.readFloat(); }},
        {"bytes", 6,
         [](PackageReader& r) {
             uint8_t out[6];
             r.readBytes(out, 6);
         }},
        {"skip", 6, [](PackageReader& r) { r.skip(6); }},
    };
    for (const Read& read : reads) {
        // One byte short of the value, starting one byte in.
        std::vector<uint8_t> bytes(read.width, 0xAA);
        PackageReader reader(bytes.data(), bytes.size(), 1);
        EXPECT_EQ(errorText([&] { read.read(reader); }), kPastEnd) << read.what;
        EXPECT_EQ(reader.tell(), 1u) << read.what;
        // The same bytes read from position 0 suffice, so the failure above is due to the one
        // missing byte.
        PackageReader exact(bytes.data(), bytes.size());
        read.read(exact);
        EXPECT_EQ(exact.tell(), read.width) << read.what;
    }
}

TEST(PackageReader, SeekBounds) {
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    PackageReader reader(bytes.data(), bytes.size());
    // The position just past the last byte is valid: nothing can be read there, but a request for
    // 0 bytes succeeds.
    reader.seek(4);
    EXPECT_EQ(reader.tell(), 4u);
    EXPECT_NO_THROW(reader.require(0));
    EXPECT_EQ(errorText([&] { reader.readU8(); }), kPastEnd);
    EXPECT_EQ(errorText([&] { reader.seek(5); }), "seek past end of package data");
    EXPECT_EQ(reader.tell(), 4u);
    EXPECT_EQ(errorText([&] { reader.seek(UINT64_MAX); }), "seek past end of package data");
}

TEST(PackageReader, RequireCountChecksRecordsAgainstTheBytesLeft) {
    const std::vector<uint8_t> bytes(12);
    PackageReader reader(bytes.data(), bytes.size(), 2);
    // From position 2, 10 bytes are left: 2 * 5 fits exactly, 3 * 4 = 12 does not.
    EXPECT_NO_THROW(reader.requireCount(2, 5));
    EXPECT_EQ(errorText([&] { reader.requireCount(3, 4); }), kPastEnd);
    // Records of size 0 need no bytes, so no count is too large; a check by division has to avoid
    // dividing by 0.
    EXPECT_NO_THROW(reader.requireCount(UINT64_MAX, 0));
    // 2^62 records of 4 bytes wrap to 0 when multiplied.
    EXPECT_EQ(errorText([&] { reader.requireCount(uint64_t{1} << 62, 4); }), kPastEnd);
    PackageReader beyond(bytes.data(), bytes.size(), 13);
    EXPECT_EQ(errorText([&] { beyond.requireCount(0, 4); }), kPastEnd);
}

TEST(PackageReader, StartBeyondTheDataReadsNothing) {
    // An export's serial offset comes from the file and may point anywhere.
    const std::vector<uint8_t> bytes = {1, 2, 3, 4};
    // The constructor accepts this start and the first use fails. Computed as 4 - 10 unsigned, the
    // bytes left would be a huge number, so the position has to be compared with the size first.
    PackageReader reader(bytes.data(), bytes.size(), 10);
    EXPECT_EQ(errorText([&] { reader.require(0); }), kPastEnd);
    EXPECT_EQ(errorText([&] { reader.readU8(); }), kPastEnd);
    EXPECT_EQ(errorText([&] { reader.readCompactIndex(); }), kPastEnd);
    EXPECT_EQ(errorText([&] { reader.skip(0); }), kPastEnd);
    EXPECT_EQ(reader.tell(), 10u);
}

TEST(PackageReader, CopyKeepsItsOwnCursor) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    PackageReader first(bytes.data(), bytes.size());
    first.readU8();
    // Copies the position, 1, along with the data; from then on each reader moves alone.
    PackageReader second = first;
    EXPECT_EQ(second.readU8(), 2);
    EXPECT_EQ(first.tell(), 1u);
    EXPECT_EQ(first.readU8(), 2);
}

} // namespace
} // namespace hv
