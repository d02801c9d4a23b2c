/*
 * Feeds hand-written bytes to the native readers of textures, palettes and fire textures and
 * checks both the resulting fields and the number of bytes consumed. The local serialize helper
 * builds a linker for a chosen file version, because the layout of a mip level depends on it, and
 * runs the object's reader over the bytes. Comparing the consumed count with the input size
 * catches a field that is skipped or read twice even when the values look right. The bad-count
 * tests also pin down what the object holds after a throw.
 */
#include "TextureTestObjects.h"

#include "package/Linker.h"
#include "package/PackageReader.h"
#include "package/PropertyBlock.h"
#include "package/resources/UFireTexture.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace hv {
namespace {

using test::errorText;
using test::PackageBytes;

// A linker over an empty package of the given file version: the native readers take the version from it.
std::unique_ptr<Linker> linkerOfVersion(uint16_t version) {
    // The smallest package that serves here: a version and a single name. The linker takes over
    // the file, so the caller has just one object to keep alive.
    test::PackageLayout layout;
    layout.fileVersion = version;
    layout.name("None");
    auto file = std::make_unique<PackageFile>(decodePackageFile("Pkg.q", layout.build()));
    return std::make_unique<Linker>(Name("Pkg"), std::move(file));
}

// Reads `bytes` with the object's serialize and returns how many bytes it consumed.
uint64_t serialize(UObject& object, const std::vector<uint8_t>& bytes, uint16_t version) {
    // The linker stays alive for the whole read. The reader runs over the caller's bytes, not over
    // the linker's package, so its position starts at 0 and ends as the consumed count. If
    // serialize throws, no count is returned.
    std::unique_ptr<Linker> linker = linkerOfVersion(version);
    PackageReader reader(bytes.data(), bytes.size());
    object.serialize(reader, *linker);
    return reader.tell();
}

// A level is a compact byte count, the bytes, two 32-bit sizes and two bit counts; version 62 puts
// a 32-bit end position in front of that.
TEST(TextureStoredForm, MipEndPositionIsStoredFromVersion62On) {
    // Two levels: 2x2 P8 bytes 1 2 3 4 (bits 1, 1) and 1x1 byte 9 (bits 0, 0).
    std::vector<uint8_t> v61 = {0x02,                                           // two levels
                                0x04, 1, 2, 3, 4, 2, 0, 0, 0, 2, 0, 0, 0, 1, 1, // level 0
                                0x01, 9, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0};         // level 1
    std::vector<uint8_t> v62 = {0x02, 0xEF, 0xBE, 0xAD, 0xDE, // end position: skipped whatever it says
                                0x04, 1,    2,    3,    4,    2, 0, 0, 0, 2, 0, 0, 0, 1, 1, 0x11,
                                0x22, 0x33, 0x44, 0x01, 9,    1, 0, 0, 0, 1, 0, 0, 0, 0, 0};

    for (auto [version, bytes] : {std::pair{uint16_t{61}, v61}, std::pair{uint16_t{62}, v62}}) {
        // The helper has already added one 0x0 level, so finding two levels afterwards proves that
        // reading replaces the list instead of appending to it.
        UTexture* texture = test::makeTestTexture(TextureFormat::P8, 0, 0, {});
        EXPECT_EQ(serialize(*texture, bytes, version), bytes.size()) << version;
        ASSERT_EQ(texture->mips.size(), 2u);
        const MipMap& first = texture->mips[0];
        EXPECT_EQ(first.data, (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(first.uSize, 2u);
        EXPECT_EQ(first.vSize, 2u);
        EXPECT_EQ(first.uBits, 1);
        EXPECT_EQ(first.vBits, 1);
        EXPECT_EQ(texture->mips[1].data, std::vector<uint8_t>{9});
        EXPECT_EQ(texture->mips[1].uSize, 1u);
        EXPECT_TRUE(texture->compMips.empty());
    }

    // Read as version 62, the version-61 bytes lose their way and run off the end.
    UTexture* misread = test::makeTestTexture(TextureFormat::P8, 0, 0, {});
    // Version 62 skips 04 01 02 03 as the end position and takes the following 4 as the byte
    // count. The fields then slide along until the second level has three bytes left for its
    // 32-bit width.
    EXPECT_EQ(errorText([&] { serialize(*misread, v61, 62); }), "read past end of package data");
}

// The same 24 bytes are read twice. Without the flag the reader stops after the first 12, and with
// it the second list goes into compMips.
TEST(TextureStoredForm, SecondMipListOnlyWithHasComp) {
    // One empty level (1x1, no bytes) in each list.
    PackageBytes list;
    list.u8(1).compact(0).u32(1).u32(1).u8(0).u8(0);
    PackageBytes stored;
    stored.raw(list.bytes()).raw(list.bytes());

    UTexture* plain = test::makeTestTexture(TextureFormat::DXT1, 0, 0, {});
    EXPECT_EQ(serialize(*plain, stored.bytes(), 61), list.size());
    EXPECT_EQ(plain->mips.size(), 1u);
    EXPECT_TRUE(plain->compMips.empty());

    UTexture* withComp = test::makeTestTexture(TextureFormat::DXT1, 0, 0, {});
    // The flag must be set before the read, which looks at it to decide whether a second list
    // follows.
    test::valueOf<uint32_t>(withComp, "bHasComp") = 1;
    EXPECT_EQ(serialize(*withComp, stored.bytes(), 61), stored.size());
    ASSERT_EQ(withComp->compMips.size(), 1u);
    EXPECT_EQ(withComp->compMips[0].uSize, 1u);
}

// The first level is read whole before the second one's count of -1 is refused. The second level
// is already in the list at that point, hence a size of 2.
TEST(TextureStoredForm, BadCountsThrowAndKeepWhatWasRead) {
    UTexture* negative = test::makeTestTexture(TextureFormat::P8, 0, 0, {});
    PackageBytes bytes;
    bytes.u8(2).compact(1).u8(7).u32(1).u32(1).u8(0).u8(0).compact(-1);
    EXPECT_EQ(errorText([&] { serialize(*negative, bytes.bytes(), 61); }), "negative array count");
    ASSERT_EQ(negative->mips.size(), 2u);
    EXPECT_EQ(negative->mips[0].data, std::vector<uint8_t>{7});

    // A byte count far beyond the data is refused before anything is allocated.
    UTexture* huge = test::makeTestTexture(TextureFormat::P8, 0, 0, {});
    PackageBytes hugeBytes;
    // The count promises 2^31 - 1 bytes and one follows.
    hugeBytes.u8(1).compact(0x7FFFFFFF).u8(1);
    EXPECT_EQ(errorText([&] { serialize(*huge, hugeBytes.bytes(), 61); }), "read past end of package data");
    EXPECT_TRUE(huge->mips[0].data.empty());
}

// Each colour is a 32-bit number stored low byte first, so 10 20 30 40 reads as 0x40302010.
TEST(PaletteStoredForm, CountThenColours) {
    auto* palette = test::makeObject<UPalette>("Pal");
    std::vector<uint8_t> bytes = {0x02, 0x10, 0x20, 0x30, 0x40, 0xFF, 0x00, 0x80, 0x01};
    EXPECT_EQ(serialize(*palette, bytes, 68), bytes.size());
    EXPECT_EQ(palette->colors, (std::vector<uint32_t>{0x40302010, 0x018000FF}));
}

// The last case announces two colours, 8 bytes, but has 6. The first colour would fit, yet the
// list stays empty, because the total is checked before reading, unlike the mip list above, which
// keeps its finished levels.
TEST(PaletteStoredForm, BadCountsThrowBeforeAllocating) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {PackageBytes().compact(-3).bytes(), "negative array count"},
        // 2^28 colours would need a gigabyte; five bytes are left.
        {PackageBytes().compact(0x10000000).u32(1).u8(0).bytes(), "read past end of package data"},
        {PackageBytes().compact(2).u32(1).u16(0).bytes(), "read past end of package data"},
    };
    for (const Case& c : cases) {
        auto* palette = test::makeObject<UPalette>("Pal");
        EXPECT_EQ(errorText([&] { serialize(*palette, c.bytes, 68); }), c.error);
        EXPECT_TRUE(palette->colors.empty());
    }
}

// The texture part comes first: one 1x1 level in 13 bytes. Then follow a compact count and 8 bytes
// per spark, in the order type, heat, x, y, a, b, c, d. The second spark uses 255 and 128 to show
// that the bytes are unsigned.
TEST(FireTextureStoredForm, TextureThenSparks) {
    auto* fire = test::makeObject<UFireTexture>("Fire", test::package("Test"), test::textureTestClass());
    initPropertyBlock(*fire);
    PackageBytes bytes;
    bytes.u8(1).compact(1).u8(5).u32(1).u32(1).u8(0).u8(0);
    bytes.compact(2).raw({1, 2, 3, 4, 5, 6, 7, 8, 40, 255, 0, 127, 128, 9, 10, 11});

    EXPECT_EQ(serialize(*fire, bytes.bytes(), 61), bytes.size());
    EXPECT_EQ(fire->mips.at(0).data, std::vector<uint8_t>{5});
    ASSERT_EQ(fire->sparks.size(), 2u);
    const Spark& first = fire->sparks[0];
    EXPECT_EQ(
        (std::vector<int>{first.type, first.heat, first.x, first.y, first.a, first.b, first.c, first.d}),
        (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const Spark& second = fire->sparks[1];
    EXPECT_EQ((std::vector<int>{second.type, second.heat, second.x, second.y, second.a, second.b, second.c,
                                second.d}),
              (std::vector<int>{40, 255, 0, 127, 128, 9, 10, 11}));
}

// A leading 0 leaves the mip list empty, so the spark count is the next thing read. 0x1000000
// sparks of 8 bytes would be 128 MB, while the data holds a single spark.
TEST(FireTextureStoredForm, BadSparkCountsThrow) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {PackageBytes().u8(0).compact(-1).bytes(), "negative array count in mesh"},
        {PackageBytes().u8(0).compact(0x1000000).raw({1, 2, 3, 4, 5, 6, 7, 8}).bytes(),
         "read past end of package data"},
    };
    for (const Case& c : cases) {
        // Made without the texture class, so there is no bHasComp to find and the reader expects
        // one mip list.
        auto* fire = test::makeObject<UFireTexture>("Fire");
        EXPECT_EQ(errorText([&] { serialize(*fire, c.bytes, 68); }), c.error);
        EXPECT_TRUE(fire->sparks.empty());
    }
}

} // namespace
} // namespace hv
