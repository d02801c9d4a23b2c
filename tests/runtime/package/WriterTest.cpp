// The byte writer: fixed-width values, the shortest compact index and the choice of string form, against
// bytes worked out by hand; the compact indexes are also read back by the package reader.
#include "package/PackageReader.h"
#include "package/Writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hv {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(Writer, FixedWidthValuesAreLittleEndian) {
    Writer w;
    // Keeps the low byte, 0xFF. The values then start at offsets 1, 3, 7, 11, 19 and 23, which
    // gives 25 bytes in all.
    w.writeU8(0x1FF);
    w.writeU16(0x1234);
    w.writeI32(-2);
    w.writeU32(0xA1B2C3D4);
    w.writeU64(0x0102030405060708);
    w.writeFloat(1.0f);
    const uint8_t raw[] = {9, 8};
    w.writeBytes(raw, 2);
    // A null pointer with size 0 adds nothing.
    w.writeBytes(nullptr, 0);
    EXPECT_EQ(w.bytes(), (Bytes{0xFF, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xD4, 0xC3, 0xB2, 0xA1, 8, 7, 6, 5,
                                4, 3, 2, 1, 0x00, 0x00, 0x80, 0x3F, 9, 8}));
    // Patching overwrites in place and the size stays 25. Offsets 1 to 4 cover the 16-bit value
    // and the first half of the -2, so the byte at offset 5 is still 0xFF.
    w.patchU32(1, 0x11223344);
    EXPECT_EQ(w.size(), 25u);
    EXPECT_EQ(Bytes(w.bytes().begin(), w.bytes().begin() + 6), (Bytes{0xFF, 0x44, 0x33, 0x22, 0x11, 0xFF}));
}

TEST(Writer, CompactIndexTakesTheShortestForm) {
    // The first byte holds the sign in 0x80, "more follows" in 0x40 and six bits of the magnitude;
    // later bytes hold seven bits each, low bits first. So 64 is 0x40, 0x01, and 8192 needs a
    // third byte because 8192 >> 6 is 128. The lowest int32 has the magnitude 2^31, which leaves
    // 2^31 >> 27 = 0x10 for the fifth byte.
    const struct {
        int32_t value;
        Bytes bytes;
    } cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {-1, {0x81}},
        {63, {0x3F}},
        {64, {0x40, 0x01}},
        {-64, {0xC0, 0x01}},
        {8191, {0x7F, 0x7F}},
        {8192, {0x40, 0x80, 0x01}},
        {134217728, {0x40, 0x80, 0x80, 0x80, 0x01}},
        {2147483647, {0x7F, 0xFF, 0xFF, 0xFF, 0x0F}},
        {-2147483647 - 1, {0xC0, 0x80, 0x80, 0x80, 0x10}},
    };
    for (const auto& c : cases) {
        Writer w;
        w.writeCompactIndex(c.value);
        EXPECT_EQ(w.bytes(), c.bytes) << c.value;
        PackageReader reader(w.bytes().data(), w.size());
        EXPECT_EQ(reader.readCompactIndex(), c.value);
    }
}

TEST(Writer, StringFormFollowsTheText) {
    // The leading compact index counts the terminator: positive for bytes, negative for UTF-16
    // units. "abc" gives 4, while U+0100 gives -2, stored as 0x82, for one unit and the zero.
    // Texts with a NUL are built with an explicit length, as a plain literal would end at the NUL.
    const struct {
        const char* what;
        std::string text;
        Bytes bytes;
    } cases[] = {
        {"empty", "", {0x00}},
        {"ASCII", "abc", {0x04, 0x61, 0x62, 0x63, 0x00}},
        {"UTF-8 below 0x100 keeps its bytes", "\xC3\xA9", {0x03, 0xC3, 0xA9, 0x00}},
        {"a character above 0xFF goes UTF-16", "\xC4\x80", {0x82, 0x00, 0x01, 0x00, 0x00}},
        {"three-byte sequence", "a\xE2\x82\xAC", {0x83, 0x61, 0x00, 0xAC, 0x20, 0x00, 0x00}},
        {"four-byte sequence: bytes unchanged",
         "\xC4\x80\xF0\x9F\x98\x80",
         {0x07, 0xC4, 0x80, 0xF0, 0x9F, 0x98, 0x80, 0x00}},
        {"Latin-1 bytes are not UTF-8", "\xE9\x41", {0x03, 0xE9, 0x41, 0x00}},
        {"sequence cut short by the end", "\xC4\x80\xE2\x82", {0x05, 0xC4, 0x80, 0xE2, 0x82, 0x00}},
        {"ASCII with a NUL is cut there", std::string("ab\0cd", 5), {0x03, 0x61, 0x62, 0x00}},
        {"leading NUL", std::string("\0a", 2), {0x00}},
        {"UTF-16 keeps the NUL as a unit",
         std::string("\xC4\x80\0a", 4),
         {0x84, 0x00, 0x01, 0x00, 0x00, 0x61, 0x00, 0x00, 0x00}},
        {"overlong form accepted as it comes", "\xC0\x80\xC4\x80", {0x83, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}},
        {"surrogate accepted as it comes", "\xED\xA0\x80", {0x82, 0x00, 0xD8, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        Writer w;
        w.writeString(c.text);
        EXPECT_EQ(w.bytes(), c.bytes) << c.what;
    }
}

// Covers both forms: the second text stays UTF-8 bytes, the third is stored as UTF-16 and must
// come back as UTF-8, and the last is not valid UTF-8 but keeps its bytes. The position check
// shows that the terminator is consumed too.
TEST(Writer, StringsReadBackAsTheReaderKeepsThem) {
    for (std::string text : {"abc", "\xC3\xA9t\xC3\xA9", "\xC4\x80\xE2\x82\xAC", "\xE9\x41"}) {
        Writer w;
        w.writeString(text);
        PackageReader reader(w.bytes().data(), w.size());
        EXPECT_EQ(reader.readString(), text);
        EXPECT_EQ(reader.tell(), w.size());
    }
}

} // namespace
} // namespace hv
