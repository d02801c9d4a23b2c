/*
 * Checks what a texture says about itself without being decoded: its format, palette, mask flag,
 * level-zero size, and whether level zero has enough bytes. Textures come from the shared helpers,
 * and a test then overwrites single script properties by name, because the accessors answer from
 * those values. The last test ends by decoding a texture that passed the quick check, which shows
 * that the check and the decoder apply different limits.
 */
#include "TextureTestObjects.h"

#include "package/PropertyBlock.h"
#include "package/resources/TextureDecode.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::makeTestPalette;
using test::makeTestTexture;

TEST(TextureAccessors, ReadTheScriptPropertiesAndLevelZero) {
    UTexture* texture = makeTestTexture(TextureFormat::RGBA8, 16, 8, {});
    // A smaller second level lets the size checks below tell level zero from the last one.
    texture->mips.push_back({8, 4, 3, 2, {}});
    UPalette* palette = makeTestPalette(256);
    test::valueOf<UObject*>(texture, "Palette") = palette;
    // The value 2 instead of 1 pins the flag to a non-zero test; a comparison with 1 would fail
    // here.
    test::valueOf<uint32_t>(texture, "bMasked") = 2;

    EXPECT_EQ(texture->format(), TextureFormat::RGBA8);
    EXPECT_EQ(texture->palette(), palette);
    EXPECT_TRUE(texture->isMasked());
    EXPECT_EQ(texture->width(), 16u);
    EXPECT_EQ(texture->height(), 8u);
}

TEST(TextureAccessors, MissingPropertiesAndObjectsGiveZeroAnswers) {
    // No class is passed, no property block is set up and no level is added, so each accessor has
    // to cope with nothing to read.
    auto* bare = test::makeObject<UTexture>("Bare", test::package("Test"));
    EXPECT_EQ(bare->format(), 0);
    EXPECT_EQ(bare->palette(), nullptr);
    EXPECT_FALSE(bare->isMasked());
    EXPECT_EQ(bare->width(), 0u);
    EXPECT_EQ(bare->height(), 0u);
    EXPECT_FALSE(bare->hasDecodableData());

    // A "Palette" that is not an object reference is not followed.
    UClass* cls =
        test::ClassBuilder("IntPaletteTexture", test::makeObjectClass()).intProperty("Palette").build();
    auto* texture = test::makeObject<UTexture>("IntPalette", test::package("Test"), cls);
    initPropertyBlock(*texture);
    // Taken for a pointer this would be a wild address, so the kind of the property has to be
    // checked before its value is used.
    test::valueOf<int32_t>(texture, "Palette") = 0x1234;
    EXPECT_EQ(texture->palette(), nullptr);

    // Here the property has the right kind but refers to a package, so the class of the referenced
    // object matters too.
    UTexture* notPalette = makeTestTexture(TextureFormat::P8, 1, 1, {0});
    test::valueOf<UObject*>(notPalette, "Palette") = test::package("Test");
    EXPECT_EQ(notPalette->palette(), nullptr);
}

TEST(TextureAccessors, HasDecodableDataAsksOnlyForTheBytesOfLevelZero) {
    auto p8 = [](size_t paletteSize, std::vector<uint8_t> data) {
        UTexture* texture = makeTestTexture(TextureFormat::P8, 2, 2, std::move(data));
        test::valueOf<UObject*>(texture, "Palette") = makeTestPalette(paletteSize);
        return texture;
    };
    // The DXT1 rows fit half a byte per texel, rounded down: 4x4 needs 8 bytes and 1x1 needs 0. P8
    // needs 256 colours whatever indices occur, since an index byte can reach 255. A zero width is
    // refused although it would need no bytes.
    struct Case {
        const char* what;
        UTexture* texture;
        bool expected;
    } cases[] = {
        {"DXT1 4x4, 8 bytes", makeTestTexture(TextureFormat::DXT1, 4, 4, std::vector<uint8_t>(8)), true},
        {"DXT1 4x4, 7 bytes", makeTestTexture(TextureFormat::DXT1, 4, 4, std::vector<uint8_t>(7)), false},
        {"DXT1 1x1, no bytes", makeTestTexture(TextureFormat::DXT1, 1, 1, {}), true},
        {"RGBA8 2x1, 8 bytes", makeTestTexture(TextureFormat::RGBA8, 2, 1, std::vector<uint8_t>(8)), true},
        {"RGBA8 2x1, 7 bytes", makeTestTexture(TextureFormat::RGBA8, 2, 1, std::vector<uint8_t>(7)), false},
        {"RGBA8 2^30x4 wrapping in 32 bits",
         makeTestTexture(TextureFormat::RGBA8, 0x40000000, 4, std::vector<uint8_t>(8)), false},
        {"P8 with 256 colours", p8(256, {0, 1, 2, 3}), true},
        {"P8 with 255 colours", p8(255, {0, 1, 2, 3}), false},
        {"P8 short of data", p8(256, {0, 1, 2}), false},
        {"P8 without palette", makeTestTexture(TextureFormat::P8, 1, 1, {0}), false},
        {"zero width", makeTestTexture(TextureFormat::RGBA8, 0, 1, {}), false},
        {"format 4", makeTestTexture(4, 1, 1, std::vector<uint8_t>(16)), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.texture->hasDecodableData(), c.expected) << c.what;

    // Passing the quick test does not promise a decode: a 1x1 DXT1 level still needs a whole block.
    EXPECT_EQ(test::errorText([&] { decodeTextureMip(*cases[2].texture, 0); }), "truncated DXT1 mipmap");
}

} // namespace
} // namespace hv
