// The mip chain: level sizes, the box filter with and without masking, colours carried between levels,
// the nearest-colour search, and the texture's own bits, palette and masking flag.
#include "AssetFixture.h"

#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureMips.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace hv::test {
namespace {

using compiler::MipPalette;

// Packs red into the low byte, then green and blue, and leaves the top byte 0. Each channel must
// be at most 255, or it spills into the next one.
uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | green << 8 | blue << 16;
}

uint32_t grey(uint32_t level) {
    return rgb(level, level, level);
}

// Every entry not given is pure blue, far from all the greys and reds the cases average to.
MipPalette paletteOf(std::initializer_list<std::pair<int, uint32_t>> entries) {
    MipPalette palette;
    palette.fill(rgb(0, 0, 255));
    for (auto [index, colour] : entries)
        palette[size_t(index)] = colour;
    return palette;
}

// The sides are given as powers of two, so 3 and 1 make a level of 8 × 2. The texel count is not
// checked against them, which lets the refusal test build levels that do not fit.
std::vector<MipMap> topLevel(uint32_t uBits, uint32_t vBits, std::vector<uint8_t> texels) {
    MipMap top;
    top.uBits = uint8_t(uBits);
    top.vBits = uint8_t(vBits);
    top.uSize = 1u << uBits;
    top.vSize = 1u << vBits;
    top.data = std::move(texels);
    return {top};
}

// The 8 × 2 level reaches height 1 after one step, and from there only the width halves. The bits
// must follow the sizes and stop at 0, and each level must hold exactly width × height texels.
TEST(TextureMips, ChainHalvesEachSideDownToOne) {
    std::vector<MipMap> mips = topLevel(3, 1, std::vector<uint8_t>(16, 1));
    ASSERT_TRUE(compiler::appendMipChain(mips, 3, 1, paletteOf({}), false));
    std::vector<std::array<uint32_t, 4>> sizes;
    for (const MipMap& mip : mips) {
        sizes.push_back({mip.uSize, mip.vSize, mip.uBits, mip.vBits});
        EXPECT_EQ(mip.data.size(), size_t(mip.uSize) * mip.vSize);
    }
    EXPECT_EQ(sizes, (std::vector<std::array<uint32_t, 4>>{{8, 2, 3, 1}, {4, 1, 2, 0}, {2, 1, 1, 0}, {1, 1, 0, 0}}));

    // A 1 × 1 texture is already the end of its chain: nothing is added, and that counts as
    // success.
    std::vector<MipMap> single = topLevel(0, 0, {7});
    ASSERT_TRUE(compiler::appendMipChain(single, 0, 0, paletteOf({}), false));
    EXPECT_EQ(single.size(), 1u);
}

TEST(TextureMips, ChainRefusesATopLevelThatDoesNotMatchItsBits) {
    struct Case {
        const char* name;
        // Each case owns its levels, because the call takes the vector to append to it; the loop
        // therefore binds c without const.
        std::vector<MipMap> mips;
        uint32_t uBits, vBits;
    };
    // A chain that already has its second level is refused, so levels have to be dropped before
    // they are made anew.
    std::vector<MipMap> two = topLevel(1, 0, {1, 2});
    two.push_back(topLevel(0, 0, {1}).front());
    for (Case& c : std::vector<Case>{
             {"no mips", {}, 0, 0},
             {"two mips already", two, 1, 0},
             {"bits larger than the level", topLevel(1, 1, {1, 2, 3, 4}), 2, 1},
             {"texels missing", topLevel(1, 1, {1, 2, 3}), 1, 1},
             {"side above 8192", topLevel(14, 0, {}), 14, 0},
         }) {
        SCOPED_TRACE(c.name);
        // A refusal must not leave half a chain behind. For the last case the side is 2^14 =
        // 16384, one doubling above the limit, and no texels are given for it.
        const size_t before = c.mips.size();
        EXPECT_FALSE(compiler::appendMipChain(c.mips, c.uBits, c.vBits, paletteOf({}), false));
        EXPECT_EQ(c.mips.size(), before);
    }
}

// Level 2 averages the colours level 1 computed, not the palette colours of the indices it chose: the
// blocks below carry 10 and 70 (matched to 0 and 60), whose average 40 is entry 5, where the chosen
// colours would average to 30, entry 4.
TEST(TextureMips, LaterLevelsAverageTheCarriedColours) {
    // The upper blocks hold three blacks and one 40, average 10, nearest to entry 0. The lower
    // ones hold 60 and 80 twice each, average 70, equally far from entries 1 and 6, and the lower
    // index wins. Level 2 is then (10 + 10 + 70 + 70) / 4 = 40.
    const MipPalette palette =
        paletteOf({{0, grey(0)}, {1, grey(60)}, {4, grey(30)}, {5, grey(40)}, {6, grey(80)}});
    std::vector<MipMap> mips = topLevel(2, 2,
                                        {0, 0, 0, 0, //
                                         0, 5, 0, 5, //
                                         1, 6, 1, 6, //
                                         1, 6, 1, 6});
    ASSERT_TRUE(compiler::appendMipChain(mips, 2, 2, palette, false));
    ASSERT_EQ(mips.size(), 3u);
    EXPECT_EQ(mips[1].data, (std::vector<uint8_t>{0, 0, 1, 1}));
    EXPECT_EQ(mips[2].data, (std::vector<uint8_t>{5}));
}

// With masking, index 0 is transparent: its colour stays out of the average, and a block with
// fewer than two visible texels becomes 0. Two visible ones, red 200 and blue 200, average to
// (100, 0, 100), which is entry 3, whether they lie on a diagonal or in a column.
TEST(TextureMips, MaskedBlocksAverageOnlyTheirVisibleTexels) {
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        uint8_t expected;
    };
    const MipPalette palette = paletteOf(
        {{0, grey(100)}, {1, rgb(200, 0, 0)}, {2, rgb(0, 0, 200)}, {3, rgb(100, 0, 100)}, {4, rgb(67, 67, 67)}});
    for (const Case& c : std::vector<Case>{
             {"three transparent", {0, 0, 0, 1}, 0},
             {"all transparent", {0, 0, 0, 0}, 0},
             {"two coloured", {1, 0, 0, 2}, 3},
             {"two coloured on a column", {1, 0, 2, 0}, 3},
         }) {
        SCOPED_TRACE(c.name);
        std::vector<MipMap> mips = topLevel(1, 1, c.block);
        ASSERT_TRUE(compiler::appendMipChain(mips, 1, 1, palette, true));
        EXPECT_EQ(mips[1].data, std::vector<uint8_t>{c.expected});
    }
    // Unmasked, index 0 takes part: (200,0,0), (100,100,100) twice and (0,0,200) average to 100, 50, 100.
    std::vector<MipMap> unmasked = topLevel(1, 1, {1, 0, 0, 2});
    ASSERT_TRUE(compiler::appendMipChain(unmasked, 1, 1, paletteOf({{0, grey(100)}, {1, rgb(200, 0, 0)},
                                                                    {2, rgb(0, 0, 200)}, {7, rgb(100, 50, 100)}}),
                                         false));
    EXPECT_EQ(unmasked[1].data, std::vector<uint8_t>{7});
}

// A level-1 texel whose average is black but whose index is not 0 still counts at level 2.
TEST(TextureMips, MaskedLevelTwoCountsByChosenIndex) {
    // Black sits at entry 1, so the first block averages to colour 0 with index 1. At level 2 the
    // visible texels are 1 and 2, and (0 + 200) / 2 = 100 gives entry 3. Taking black for
    // transparent would leave one visible texel and give 0.
    const MipPalette palette = paletteOf({{0, grey(9)}, {1, grey(0)}, {2, grey(200)}, {3, grey(100)}});
    std::vector<MipMap> mips = topLevel(2, 2,
                                        {1, 1, 0, 0, //
                                         1, 1, 0, 0, //
                                         0, 0, 2, 2, //
                                         0, 0, 2, 2});
    ASSERT_TRUE(compiler::appendMipChain(mips, 2, 2, palette, true));
    EXPECT_EQ(mips[1].data, (std::vector<uint8_t>{1, 0, 0, 2}));
    EXPECT_EQ(mips[2].data, (std::vector<uint8_t>{3}));
}

// The plain reference the library's search is held to: it measures the distance to each candidate,
// with no shortcuts. Masked, it starts at 1, since index 0 would make a visible texel transparent.
uint8_t nearestByFullSearch(const MipPalette& palette, uint32_t colour, bool masked) {
    int64_t best = INT64_MAX;
    uint8_t chosen = 0;
    for (int k = masked ? 1 : 0; k < 256; ++k) {
        const auto delta = [&](int shift) {
            // The channels are widened to signed before the subtraction; as unsigned values a
            // smaller palette channel would wrap round to a huge difference.
            const int64_t d = int64_t(palette[size_t(k)] >> shift & 0xFF) - int64_t(colour >> shift & 0xFF);
            return d * d;
        };
        // Green weighs 8, red 4 and blue 1. A miss of 2 in green alone costs 32, more than the 25
        // for a miss of 5 in blue.
        const int64_t distance = 8 * delta(8) + 4 * delta(0) + delta(16);
        // Strictly less, so among equal distances the lowest index stays chosen. The tested search
        // must break ties the same way, or the random rounds would disagree.
        if (distance < best) {
            best = distance;
            chosen = uint8_t(k);
        }
    }
    return chosen;
}

TEST(TextureMips, NearestColourMatchesAFullSearch) {
    // Three entries share one grey. Unmasked the lowest, 0, wins; masked it is 3 and not 9. Grey
    // 52 shows the same order when no entry matches exactly.
    MipPalette twins = paletteOf({{0, grey(50)}, {3, grey(50)}, {9, grey(50)}});
    EXPECT_EQ(compiler::nearestColour(twins, grey(50), false), 0);
    EXPECT_EQ(compiler::nearestColour(twins, grey(50), true), 3);
    EXPECT_EQ(compiler::nearestColour(twins, grey(52), true), 3);

    // A fixed seed makes the same sequence in each run, so a failure can be repeated.
    std::mt19937 random(119);
    for (int round = 0; round < 200; ++round) {
        MipPalette palette;
        // Few distinct values make ties common.
        const uint32_t spread = round % 2 ? 256 : 4;
        // Even rounds draw each channel from 0, 64, 128 and 192, which makes 64 colours at most
        // for 256 entries, so repeats are certain. Odd rounds use the full range from 0 to 255.
        for (uint32_t& colour : palette)
            colour = rgb(random() % spread * (256 / spread), random() % spread * (256 / spread),
                         random() % spread * (256 / spread));
        for (int probe = 0; probe < 50; ++probe) {
            const uint32_t colour = random() & 0xFFFFFF;
            const bool masked = probe % 2;
            // Fatal, so the first mismatch ends the test instead of filling the log; the round and
            // the colour identify the probe.
            ASSERT_EQ(compiler::nearestColour(palette, colour, masked), nearestByFullSearch(palette, colour, masked))
                << round << " " << colour;
        }
    }
}

class TextureMipsOfTexture : public AssetFixture {
protected:
    // Sets the bits both in the texture's properties and in its top level. They are stored apart,
    // so a test can make them disagree afterwards. Objects from repeated calls share the name Tex,
    // so hold on to the returned pointer.
    UTexture* texture(uint32_t uBits, uint32_t vBits, std::vector<uint8_t> texels) {
        auto* made = dynamic_cast<UTexture*>(newObject(compiler::findTextureClass(), package, Name("Tex"), 0));
        valueOf<uint8_t>(made, "UBits") = uint8_t(uBits);
        valueOf<uint8_t>(made, "VBits") = uint8_t(vBits);
        made->mips = topLevel(uBits, vBits, std::move(texels));
        return made;
    }
};

TEST_F(TextureMipsOfTexture, UsesItsBitsPaletteAndMaskedFlag) {
    // No palette, and a palette of fewer than 256 colours: the grey ramp, where (10 + 20) / 2 is 15.
    UTexture* plain = texture(1, 0, {10, 20});
    ASSERT_TRUE(compiler::generateMips(*plain));
    ASSERT_EQ(plain->mips.size(), 2u);
    EXPECT_EQ(plain->mips[1].data, std::vector<uint8_t>{15});

    auto* shortPalette = dynamic_cast<UPalette*>(newObject(findClass("Engine.Palette"), package, Name("Few"), 0));
    // Had these three colours been used, 15 would have matched entry 1. The result 15 shows that
    // the short palette is set aside as a whole, not padded.
    shortPalette->colors = {grey(0), grey(15), grey(15)};
    UTexture* withShort = texture(1, 0, {10, 20});
    valueOf<UObject*>(withShort, "Palette") = shortPalette;
    ASSERT_TRUE(compiler::generateMips(*withShort));
    EXPECT_EQ(withShort->mips[1].data, std::vector<uint8_t>{15});

    // bMasked (bit 1 of the flag word) leaves index 0 out: 0 and 20 are one texel, too few.
    auto* colours = dynamic_cast<UPalette*>(newObject(findClass("Engine.Palette"), package, Name("Full"), 0));
    // Entry i is grey i, so an averaged level can be read directly as the expected index.
    colours->colors.resize(256);
    for (uint32_t i = 0; i < 256; ++i)
        colours->colors[i] = grey(i);
    UTexture* masked = texture(1, 1, {0, 20, 0, 0});
    valueOf<UObject*>(masked, "Palette") = colours;
    valueOf<uint32_t>(masked, "bMasked") = 1;
    // The property itself is set to 1, but as the second flag it occupies bit 1, so the word reads
    // 2.
    EXPECT_EQ(compiler::textureFlagWord(*masked), 2u);
    ASSERT_TRUE(compiler::generateMips(*masked));
    EXPECT_EQ(masked->mips[1].data, std::vector<uint8_t>{0});
    valueOf<uint32_t>(masked, "bMasked") = 0;
    // The chain must be back to its top level, because a texture that already has two levels is
    // refused. Unmasked, the same block gives (0 + 20 + 0 + 0) / 4 = 5.
    masked->mips.resize(1);
    ASSERT_TRUE(compiler::generateMips(*masked));
    EXPECT_EQ(masked->mips[1].data, std::vector<uint8_t>{5});

    // The level is 2 × 1, but VBits now claims a height of 2. The mismatch is refused and the
    // texture keeps its one level.
    UTexture* wrongBits = texture(1, 0, {1, 2});
    valueOf<uint8_t>(wrongBits, "VBits") = 1;
    EXPECT_FALSE(compiler::generateMips(*wrongBits));
    EXPECT_EQ(wrongBits->mips.size(), 1u);
}

} // namespace
} // namespace hv::test
