// The package-building test helper against bytes worked out by hand: other
// tests trust it to lay packages out correctly.
#include "support/PackageBytes.h"
#include "package/PackageReader.h"

#include <gtest/gtest.h>

#include <climits>

namespace hv {
namespace {

using test::PackageBytes;
using test::PackageLayout;
using Bytes = std::vector<uint8_t>;

// The first byte holds the sign in 0x80, a continue bit in 0x40 and six bits of the magnitude;
// later bytes hold seven bits each, with 0x80 to continue. So 8192 gives 0x40 (low six bits 0),
// 0x80 (next seven bits 0) and 0x01. The cases sit on both sides of each change in length, and
// INT32_MIN needs a magnitude one larger than INT32_MAX.
TEST(PackageBytes, CompactIndexShortestForm) {
    const std::pair<int32_t, Bytes> cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {-1, {0x81}},
        {63, {0x3F}},
        {-63, {0xBF}},
        {64, {0x40, 0x01}},
        {-64, {0xC0, 0x01}},
        {8191, {0x7F, 0x7F}},
        {8192, {0x40, 0x80, 0x01}},
        {1048575, {0x7F, 0xFF, 0x7F}},
        {1048576, {0x40, 0x80, 0x80, 0x01}},
        {134217727, {0x7F, 0xFF, 0xFF, 0x7F}},
        {134217728, {0x40, 0x80, 0x80, 0x80, 0x01}},
        {INT32_MAX, {0x7F, 0xFF, 0xFF, 0xFF, 0x0F}},
        {INT32_MIN, {0xC0, 0x80, 0x80, 0x80, 0x10}},
    };
    for (const auto& [value, bytes] : cases) {
        PackageBytes out;
        out.compact(value);
        EXPECT_EQ(out.bytes(), bytes) << value;
        // Reads the bytes back as well, so that writer and reader cannot drift apart unnoticed.
        PackageReader reader(out.bytes().data(), out.size());
        EXPECT_EQ(reader.readCompactIndex(), value);
    }
}

TEST(PackageBytes, ValuesAndStrings) {
    PackageBytes out;
    out.u8(0xAB).u16(0x0102).u32(0x03040506).i32(-2).u64(0x0708090A0B0C0D0Eull).f32(1.0f);
    // A string's length is a compact index that counts the terminator: 4 for abc. An empty string
    // is the single byte 0, without a terminator. UTF-16 text has a negative length, here 0x82 for
    // -2 units, while terminated writes no length at all.
    out.string("abc").string("").utf16(u"\u0100").terminated("Hi");
    const Bytes expected = {0xAB, 0x02, 0x01, 0x06, 0x05, 0x04, 0x03, 0xFE, 0xFF, 0xFF, 0xFF, 0x0E,
                            0x0D, 0x0C, 0x0B, 0x0A, 0x09, 0x08, 0x07, 0x00, 0x00, 0x80, 0x3F, //
                            0x04, 'a',  'b',  'c',  0x00, 0x00,                               //
                            0x82, 0x00, 0x01, 0x00, 0x00,                                     //
                            'H',  'i',  0x00};
    EXPECT_EQ(out.bytes(), expected);
    // Overwrites bytes 1 to 4 in place, low byte first. Byte 0 and the 0x04 at byte 5 show that
    // nothing beside them moved or changed.
    out.patchU32(1, 0xDDCCBBAA);
    EXPECT_EQ(Bytes(out.bytes().begin(), out.bytes().begin() + 6),
              (Bytes{0xAB, 0xAA, 0xBB, 0xCC, 0xDD, 0x04}));
}

TEST(PackageBytes, LayoutMatchesTheWrittenFileByHand) {
    PackageLayout layout;
    layout.name("None");
    // Imports get negative references and exports positive ones, both starting at 1 in size. A
    // name used twice, such as Core here, is stored once.
    const int32_t core = layout.addImport("Core", "Package", 0, "Core");
    EXPECT_EQ(core, -1);
    EXPECT_EQ(layout.addExport(core, "Tex", 0, {0xAA, 0xBB}, 0x4), 1);
    EXPECT_EQ(layout.addExport(0, "None"), 2);

    // Each table starts where the one before ends: the four names take 10 + 10 + 13 + 9 bytes, so
    // 64 + 42 = 106 for the data, two bytes more give 108, and the 7-byte import gives 115. The
    // offset 106 is written as 0x6A, 0x01. The second export has no data, so its entry stops after
    // the size 0 and has no offset.
    const Bytes expected = {
        // header
        0xC1,
        0x83,
        0x2A,
        0x9E,
        68,
        0,
        0,
        0,
        1,
        0,
        0,
        0, //
        4,
        0,
        0,
        0,
        64,
        0,
        0,
        0, // names
        2,
        0,
        0,
        0,
        115,
        0,
        0,
        0, // exports
        1,
        0,
        0,
        0,
        108,
        0,
        0,
        0, // imports
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0, // GUID
        1,
        0,
        0,
        0,
        2,
        0,
        0,
        0,
        4,
        0,
        0,
        0, // generation
        // names at 64
        5,
        'N',
        'o',
        'n',
        'e',
        0,
        0x10,
        0,
        0x07,
        0, //
        5,
        'C',
        'o',
        'r',
        'e',
        0,
        0x10,
        0,
        0x07,
        0, //
        8,
        'P',
        'a',
        'c',
        'k',
        'a',
        'g',
        'e',
        0,
        0x10,
        0,
        0x07,
        0, //
        4,
        'T',
        'e',
        'x',
        0,
        0x10,
        0,
        0x07,
        0, //
        // export data at 106
        0xAA,
        0xBB,
        // imports at 108
        1,
        2,
        0,
        0,
        0,
        0,
        1,
        // exports at 115
        0x81,
        0,
        0,
        0,
        0,
        0,
        3,
        4,
        0,
        0,
        0,
        2,
        0x6A,
        0x01, //
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
        0,
    };
    EXPECT_EQ(layout.build(), expected);

    // At this version names are stored without the leading length. The first name then takes nine
    // bytes, so the tenth is already the C of Core.
    layout.fileVersion = 63;
    const Bytes old = layout.build();
    const Bytes oldNames = {'N', 'o', 'n', 'e', 0, 0x10, 0, 0x07, 0, 'C'};
    EXPECT_EQ(Bytes(old.begin() + 64, old.begin() + 74), oldNames);
}

} // namespace
} // namespace hv
