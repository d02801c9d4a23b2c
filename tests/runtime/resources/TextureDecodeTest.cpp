/*
 * Decodes mip levels to four bytes per texel, in the order red, green, blue, alpha, and compares
 * them with values worked out by hand. DXT1 levels are assembled from small blocks by block and
 * concat and checked texel by texel through expectTexels; the RGBA8 and P8 levels are short enough
 * to compare mostly as whole byte lists. The remaining tests cover input that must be refused,
 * levels that do not exist, and levels without area.
 */
#include "TextureTestObjects.h"

#include "package/PropertyBlock.h"
#include "package/resources/TextureDecode.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace hv {
namespace {

using test::errorText;
using test::makeTestPalette;
using test::makeTestTexture;
using Rgba = std::array<int, 4>;

// One DXT1 block: two 5-6-5 colours and one index byte per row (texel x at bits 2x).
std::vector<uint8_t> block(uint16_t c0, uint16_t c1, std::array<uint8_t, 4> rows) {
    // Both colours go low byte first, so a block is always 8 bytes. Index byte 0xE4 is 11 10 01 00
    // in binary and gives texels 0 to 3 the indices 0, 1, 2, 3; 0x1B gives them 3, 2, 1, 0.
    return {static_cast<uint8_t>(c0),
            static_cast<uint8_t>(c0 >> 8),
            static_cast<uint8_t>(c1),
            static_cast<uint8_t>(c1 >> 8),
            rows[0],
            rows[1],
            rows[2],
            rows[3]};
}

// Blocks must be passed left to right, then top to bottom, the order in which the decoder reads
// them.
std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Rows are stored one after another without padding: in an image 8 wide, texel (1,1) starts at
// byte (8 + 1) * 4 = 36. Nothing is bounds-checked, so the caller has to know that the image is
// large enough.
Rgba texel(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y) {
    const uint8_t* at = &rgba[(y * width + x) * 4];
    return {at[0], at[1], at[2], at[3]};
}

struct TexelCase {
    uint32_t x, y;
    Rgba expected;
};

void expectTexels(const std::vector<uint8_t>& rgba, uint32_t width, std::initializer_list<TexelCase> cases) {
    for (const TexelCase& c : cases)
        EXPECT_EQ(texel(rgba, width, c.x, c.y), c.expected) << "texel " << c.x << "," << c.y;
}

// 0x0821 is red 1, green 1, blue 1: widened 1·255/31 = 8, 1·255/63 = 4 (both truncated).
constexpr uint16_t kDim = 0x0821;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kRed = 0xF800;

// A block has four opaque colours when its first colour is the larger 16-bit number, as in 0x0821
// > 0x0000 and 0xFFFF > 0xF800. Index 2 then lies one third of the way from the first colour to
// the second, and index 3 two thirds.
TEST(TextureDecode, Dxt1FourColourBlocksBlendAtThirdsTruncating) {
    // Left block: e0 (8,4,8), e1 black: thirds (16/3, 8/3, 16/3) = (5,2,5) and (8/3, 4/3, 8/3) = (2,1,2).
    // Right block: e0 white, e1 red: thirds (255,170,170) and (255,85,85).
    auto data = concat({block(kDim, 0x0000, {0xE4, 0x00, 0x00, 0x1B}), block(kWhite, kRed, {0xE4, 0, 0, 0})});
    UTexture* texture = makeTestTexture(TextureFormat::DXT1, 8, 4, data);

    std::vector<uint8_t> rgba = decodeTextureMip(*texture, 0);

    // An assertion that ends the test, because texel would read past a shorter result.
    ASSERT_EQ(rgba.size(), 8u * 4 * 4);
    // Rows 0 and 3 of the left block run through the indices in opposite directions, so a decoder
    // that mirrors texels within a row or flips the rows fails here. Texels from x = 4 on come
    // from the second block.
    expectTexels(rgba, 8,
                 {{0, 0, {8, 4, 8, 255}},
                  {1, 0, {0, 0, 0, 255}},
                  {2, 0, {5, 2, 5, 255}},
                  {3, 0, {2, 1, 2, 255}},
                  {1, 1, {8, 4, 8, 255}},
                  {0, 3, {2, 1, 2, 255}},
                  {1, 3, {5, 2, 5, 255}},
                  {3, 3, {8, 4, 8, 255}},
                  {4, 0, {255, 255, 255, 255}},
                  {5, 0, {255, 0, 0, 255}},
                  {6, 0, {255, 170, 170, 255}},
                  {7, 0, {255, 85, 85, 255}},
                  {7, 3, {255, 255, 255, 255}}});
}

// When the first colour is not the larger one, index 2 is the midpoint of the two and index 3 is
// black with alpha 0. The second block has equal colours, so its midpoint is red again and its
// index 3 shows which mode was taken.
TEST(TextureDecode, Dxt1ThreeColourBlocksHalveAndMakeIndexThreeTransparent) {
    // c0 < c1: entry 2 is (0 + 8)/2, (0 + 4)/2, (0 + 8)/2. c0 = c1 takes the same mode.
    auto data = concat({block(0x0000, kDim, {0xE4, 0, 0, 0}), block(kRed, kRed, {0xE4, 0, 0, 0})});
    UTexture* texture = makeTestTexture(TextureFormat::DXT1, 8, 4, data);

    std::vector<uint8_t> rgba = decodeTextureMip(*texture, 0);

    expectTexels(rgba, 8,
                 {{0, 0, {0, 0, 0, 255}},
                  {1, 0, {8, 4, 8, 255}},
                  {2, 0, {4, 2, 4, 255}},
                  {3, 0, {0, 0, 0, 0}},
                  {4, 0, {255, 0, 0, 255}},
                  {6, 0, {255, 0, 0, 255}},
                  {7, 0, {0, 0, 0, 0}}});
}

// The output has 5 * 5 texels with no trace of the 8 by 8 area that the blocks cover. Texel (4,0)
// is index 1 of block 1, black; (0,4) is index 2 of block 2, two thirds of white, 170; (4,4) is
// index 3 of block 3. The 0xFF rows of block 3 lie below the image and must not be written.
TEST(TextureDecode, Dxt1PartialBlocksAtTheEdgeDecodeOnlyTexelsInside) {
    // 5 by 5 takes 2 by 2 blocks; block 3 holds texel (4,4) at its index bits 0.
    auto data = concat({block(kWhite, 0, {0, 0, 0, 0}), block(kWhite, 0, {0x01, 0, 0, 0}),
                        block(kWhite, 0, {0x02, 0, 0, 0}), block(kWhite, kRed, {0x03, 0xFF, 0xFF, 0xFF})});
    UTexture* texture = makeTestTexture(TextureFormat::DXT1, 5, 5, data);

    std::vector<uint8_t> rgba = decodeTextureMip(*texture, 0);

    ASSERT_EQ(rgba.size(), 5u * 5 * 4);
    expectTexels(rgba, 5,
                 {{3, 3, {255, 255, 255, 255}},
                  {4, 0, {0, 0, 0, 255}},
                  {0, 4, {170, 170, 170, 255}},
                  {4, 4, {255, 85, 85, 255}}});

    // 2 by 3 and 1 by 1 need one whole block.
    EXPECT_EQ(decodeTextureMip(*makeTestTexture(TextureFormat::DXT1, 2, 3, block(kRed, 0, {})), 0).size(),
              24u);
    // The empty row list fills the index bytes with zeros, so the one texel takes the first
    // colour.
    std::vector<uint8_t> one =
        decodeTextureMip(*makeTestTexture(TextureFormat::DXT1, 1, 1, block(kRed, 0, {})), 0);
    EXPECT_EQ(texel(one, 1, 0, 0), (Rgba{255, 0, 0, 255}));
}

// The stored order is blue, green, red, alpha: 10 20 30 40 comes out as 30 20 10 40. Green and
// alpha keep their places.
TEST(TextureDecode, Rgba8SwapsBlueAndRed) {
    UTexture* texture = makeTestTexture(TextureFormat::RGBA8, 2, 1, {10, 20, 30, 40, 1, 2, 3, 4});

    EXPECT_EQ(decodeTextureMip(*texture, 0), (std::vector<uint8_t>{30, 20, 10, 40, 3, 2, 1, 4}));
}

// Index 200 becomes (200, 55, 100) and index 255 becomes (255, 0, 127), both with alpha 255
// instead of the palette's fourth byte.
TEST(TextureDecode, P8LooksUpThePaletteAndMasksIndexZero) {
    // Palette colour i is (i, 255 - i, i / 2) with a fourth byte 0x77 that decoding ignores.
    UTexture* texture = makeTestTexture(TextureFormat::P8, 2, 2, {0, 1, 200, 255});
    test::valueOf<UObject*>(texture, "Palette") = makeTestPalette(256);

    EXPECT_EQ(decodeTextureMip(*texture, 0),
              (std::vector<uint8_t>{0, 255, 0, 255, 1, 254, 0, 255, 200, 55, 100, 255, 255, 0, 127, 255}));

    // Masking changes nothing but the alpha of index 0: its colour stays (0, 255, 0), and index 1
    // remains opaque.
    test::valueOf<uint32_t>(texture, "bMasked") = 1;
    std::vector<uint8_t> masked = decodeTextureMip(*texture, 0);
    EXPECT_EQ(texel(masked, 2, 0, 0), (Rgba{0, 255, 0, 0}));
    EXPECT_EQ(texel(masked, 2, 1, 0), (Rgba{1, 254, 0, 255}));
}

// The class declares a palette but no format, so the missing format has to read as the P8 value.
TEST(TextureDecode, TextureWithoutFormatPropertyDecodesAsP8) {
    UClass* cls =
        test::ClassBuilder("PlainTexture", test::makeObjectClass()).objectProperty("Palette").build();
    auto* texture = test::makeObject<UTexture>("Plain", test::package("Test"), cls);
    // Property values live in this block, so it has to exist before the palette is assigned below.
    initPropertyBlock(*texture);
    texture->mips.push_back({1, 1, 0, 0, {3}});
    // More than 256 colours are accepted; index 3 still gives (3, 252, 1).
    test::valueOf<UObject*>(texture, "Palette") = makeTestPalette(300);

    EXPECT_EQ(decodeTextureMip(*texture, 0), (std::vector<uint8_t>{3, 252, 1, 255}));
}

// Each DXT1 level here lacks at least one byte of its whole blocks: 1x1 needs 8 bytes and 8x4
// needs 16. Rounding 0xFFFFFFFF up to whole blocks in 32 bits would wrap as well, since adding 3
// gives 2 and therefore no blocks. For Huge8, 0x10000 * 0x10000 is 2^32, which wraps to 0. The
// DXT1 message carries no texture name, while the others do.
TEST(TextureDecode, BadDataThrowsNamedErrorsBeforeAllocating) {
    // Hands the texture back so that a palette can be set inside a table row.
    auto withPalette = [](UTexture* texture, UObject* palette) {
        test::valueOf<UObject*>(texture, "Palette") = palette;
        return texture;
    };
    // The huge sizes wrap to small values in 32 bits (0x40000000 · 4 · 4 is 2^34); checked in 64 bits
    // they are far beyond the data.
    struct Case {
        UTexture* texture;
        std::string error;
    } cases[] = {
        {makeTestTexture(TextureFormat::DXT1, 1, 1, std::vector<uint8_t>(7)), "truncated DXT1 mipmap"},
        {makeTestTexture(TextureFormat::DXT1, 8, 4, std::vector<uint8_t>(15)), "truncated DXT1 mipmap"},
        {makeTestTexture(TextureFormat::DXT1, 0xFFFFFFFF, 0xFFFFFFFF, std::vector<uint8_t>(8)),
         "truncated DXT1 mipmap"},
        {makeTestTexture(TextureFormat::RGBA8, 2, 1, std::vector<uint8_t>(7), "Short"),
         "bad RGBA8 texture Short"},
        {makeTestTexture(TextureFormat::RGBA8, 0x40000000, 4, std::vector<uint8_t>(8), "Huge"),
         "bad RGBA8 texture Huge"},
        {makeTestTexture(TextureFormat::P8, 1, 1, {0}, "NoPalette"), "bad P8 texture NoPalette"},
        {withPalette(makeTestTexture(TextureFormat::P8, 1, 1, {0}, "Small"), makeTestPalette(255)),
         "bad P8 texture Small"},
        {withPalette(makeTestTexture(TextureFormat::P8, 1, 1, {0}, "NotPalette"), test::package("Test")),
         "bad P8 texture NotPalette"},
        {withPalette(makeTestTexture(TextureFormat::P8, 3, 1, {0, 0}, "Short8"), makeTestPalette(256)),
         "bad P8 texture Short8"},
        {withPalette(makeTestTexture(TextureFormat::P8, 0x10000, 0x10000, {0}, "Huge8"),
                     makeTestPalette(256)),
         "bad P8 texture Huge8"},
        {makeTestTexture(4, 1, 1, {0, 0, 0, 0}, "Odd"), "unsupported texture format in Odd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorText([&] { decodeTextureMip(*c.texture, 0); }), c.error);
}

// A missing level is reported as a range error and not as one of the format errors above. Level 1
// is the first index past a list of one, and after the clear even level 0 is past the end.
TEST(TextureDecode, LevelPastTheMipListThrowsOutOfRange) {
    UTexture* texture = makeTestTexture(TextureFormat::RGBA8, 1, 1, {1, 2, 3, 4});

    EXPECT_THROW(decodeTextureMip(*texture, 1), std::out_of_range);
    texture->mips.clear();
    EXPECT_THROW(decodeTextureMip(*texture, 0), std::out_of_range);
}

// No area means no bytes are needed, so empty data does not count as truncated. hasDecodableData
// answers false for a zero width, yet decoding such a level is no error.
TEST(TextureDecode, ZeroSizedLevelDecodesToNothing) {
    EXPECT_TRUE(decodeTextureMip(*makeTestTexture(TextureFormat::DXT1, 0, 4, {}), 0).empty());
    EXPECT_TRUE(decodeTextureMip(*makeTestTexture(TextureFormat::RGBA8, 4, 0, {}), 0).empty());
}

} // namespace
} // namespace hv
