/*
 * Checks how GLTextureCache turns texture objects into GL textures by reading pixels and
 * parameters back from GL and by counting glTexImage2D calls. Lookups go through textureFor or
 * maskedTextureFor; a null result means there is nothing to draw with, and a repeated lookup
 * yields the same entry until a flush. Static textures come from their mips or from a PNG in the
 * user's data directory, while procedural ones follow the time given to setTime. The readback
 * helpers bind the texture they inspect, which matters to a test that looks at the binding.
 */
#include "support/GLCallLog.h"
#include "support/GLContext.h"
#include "support/RenderTextures.h"

#include "render/gl/GLTextureCache.h"
#include "vm/offsets/Offsets.h"

#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace hv {
namespace {

class TextureCache : public test::GLTest {};

// Returns one level as tightly packed RGBA, four bytes per texel. The size is queried first
// because glGetTexImage writes the whole level without knowing how large the buffer is. The
// texture stays bound afterwards.
std::vector<uint8_t> levelPixels(GLuint texture, int level = 0) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> out(static_cast<size_t>(width * height * 4));
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

GLint parameter(GLuint texture, GLenum name) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

float anisotropyOf(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    float value = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, &value);
    return value;
}

// Colour i of the test palette.
std::vector<uint8_t> paletteColour(uint8_t i, uint8_t alpha) {
    return {i, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2), alpha};
}

TEST_F(TextureCache, PalettisedIndexZeroIsTransparentAndInTheMaskedVariantAlsoBlack) {
    GLTextureCache cache;
    UTexture* texture = test::makePalettedTexture("Indexed", 2, 1, {0, 7});
    GLTextureEntry* plain = cache.textureFor(texture);
    ASSERT_NE(plain, nullptr);
    // Texel 0 keeps its palette colour with alpha 0, giving {0, 255, 0, 0}; index 7 gives {7, 248,
    // 3, 255}.
    std::vector<uint8_t> expected = paletteColour(0, 0);
    auto second = paletteColour(7, 255);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(levelPixels(plain->name), expected);

    GLTextureEntry* masked = cache.maskedTextureFor(texture);
    ASSERT_NE(masked, nullptr);
    EXPECT_NE(masked->name, plain->name);
    EXPECT_EQ(masked->masked, 1);
    // Only the four bytes of the first texel change: the masked variant clears its colour as well
    // as its alpha, and the opaque texel stays as it was.
    std::fill(expected.begin(), expected.begin() + 4, 0);
    EXPECT_EQ(levelPixels(masked->name), expected);
    // The variant is kept like any other entry, so asking again returns the same pointer.
    EXPECT_EQ(cache.maskedTextureFor(texture), masked);
}

TEST_F(TextureCache, MaskedLookupsOfOtherTexturesAreTheirOwnEntries) {
    GLTextureCache cache;
    UTexture* dxt =
        test::makeTexture("Engine.Texture", "Dxt", TextureFormat::DXT1, 4, 4, std::vector<uint8_t>(8, 0x55));
    UTexture* rgba = test::makeTexture("Engine.Texture", "Rgba", TextureFormat::RGBA8, 1, 1, {1, 2, 3, 4});
    UTexture* maskedP8 = test::makePalettedTexture("MaskedP8", 1, 1, {0});
    test::setProperty<uint32_t>(maskedP8, offsets::Texture::bMasked, 1);
    // A separate variant exists only for palettised textures not already flagged as masked. For
    // these three, both lookups must lead to one entry, so a caller may use either.
    for (UTexture* texture : {dxt, rgba, maskedP8}) {
        GLTextureEntry* entry = cache.textureFor(texture);
        ASSERT_NE(entry, nullptr) << texture->name.str();
        EXPECT_EQ(cache.maskedTextureFor(texture), entry) << texture->name.str();
    }
    EXPECT_EQ(cache.textureFor(maskedP8)->masked, 1);
    EXPECT_EQ(levelPixels(cache.textureFor(maskedP8)->name), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(TextureCache, UploadsOncePerFlushAndRemembersFailures) {
    GLTextureCache cache;
    UTexture* good = test::makePalettedTexture("Good", 1, 1, {3});
    // Passes the quick test (two bytes for 2 x 2 DXT1) but a block needs eight.
    UTexture* broken = test::makeTexture("Engine.Texture", "Broken", TextureFormat::DXT1, 2, 2, {1, 2});
    UTexture* empty = test::makeTexture("Engine.Texture", "Empty", TextureFormat::RGBA8, 0, 0, {});
    // The log starts after the cache is built, so the counts below cover only the uploads of these
    // lookups.
    test::GLCallLog log;
    GLTextureEntry* entry = cache.textureFor(good);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(cache.textureFor(good), entry);
    EXPECT_EQ(log.named("glTexImage2D").size(), 1u);
    EXPECT_EQ(cache.textureFor(broken), nullptr);
    EXPECT_EQ(cache.textureFor(empty), nullptr);
    EXPECT_EQ(cache.textureFor(nullptr), nullptr);

    // Repaired data is not looked at again until the cache is flushed.
    broken->mips[0].data.assign(8, 0);
    EXPECT_EQ(cache.textureFor(broken), nullptr);
    cache.flush();
    EXPECT_NE(cache.textureFor(broken), nullptr);
    EXPECT_NE(cache.textureFor(good), nullptr);
    // One upload for the good texture before the flush, then one each for the repaired and the
    // good texture after it. Failed lookups and repeated ones add nothing.
    EXPECT_EQ(log.named("glTexImage2D").size(), 3u);
}

// Each broken texture is told once, with its name and what is wrong, however often it is asked for.
TEST_F(TextureCache, ABrokenTextureIsToldOnce) {
    GLTextureCache cache;
    UTexture* broken = test::makeTexture("Engine.Texture", "Broken", TextureFormat::DXT1, 2, 2, {1, 2});
    UTexture* empty = test::makeTexture("Engine.Texture", "Empty", TextureFormat::RGBA8, 0, 0, {});
    // Mip 0 is complete, with four indices for 2 x 2, but the 1 x 1 mip added below has no data.
    // Such a texture is still usable with one level, unlike the other two.
    UTexture* badSecond = test::makePalettedTexture("BadSecond", 2, 2, std::vector<uint8_t>(4, 5));
    MipMap second;
    second.uSize = second.vSize = 1;
    badSecond->mips.push_back(second);
    test::StderrCapture capture;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(cache.textureFor(broken), nullptr);
        EXPECT_EQ(cache.maskedTextureFor(empty), nullptr);
        GLTextureEntry* entry = cache.textureFor(badSecond);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->levels, 1);
        // Flushing makes the second round try every upload again, so the single warning per
        // texture cannot be explained by remembered failures alone: the cache has to remember
        // across flushes what it has told.
        cache.flush();
    }
    std::vector<std::string> lines;
    std::istringstream text(capture.text());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << capture.text();
    const std::pair<std::string, std::string> expected[] = {
        {broken->fullName(), ": cannot be uploaded: mip 0 cannot be decoded: "},
        {empty->fullName(), ": no decodable data"},
        {badSecond->fullName(), ": mip 1 cannot be decoded: "},
    };
    // The warnings come in the order of the lookups in the first round, and two rounds still leave
    // three lines rather than six.
    for (size_t i = 0; i < 3; ++i) {
        const std::string start = "warning: texture " + expected[i].first + expected[i].second;
        EXPECT_TRUE(lines[i].starts_with(start)) << lines[i];
        // A prefix ending in a colon and a space must be followed by the decoder's reason; the one
        // for the empty texture is already complete.
        if (start.ends_with(": ")) {
            EXPECT_GT(lines[i].size(), start.size()) << "the decoder's reason follows: " << lines[i];
        }
    }
}

TEST_F(TextureCache, MipChainsMustHalveExactly) {
    GLTextureCache cache;
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> sizes;
        bool secondDecodes;
        int levels;
        GLint minFilter;
    };
    // Each side must be half the previous one, but not below 1: 4 x 2, 2 x 1 and 1 x 1 make three
    // levels, and a further 1 x 1 is not counted. In the second case 4 x 4 calls for 2 x 2, so 3 x
    // 2 ends the chain after one level. In the third the size fits, but the data does not.
    const Case cases[] = {
        {"Halving", {{4, 2}, {2, 1}, {1, 1}, {1, 1}}, true, 3, GL_LINEAR_MIPMAP_NEAREST},
        {"NotHalf", {{4, 4}, {3, 2}}, true, 1, GL_LINEAR},
        {"BadSecond", {{4, 4}, {2, 2}}, false, 1, GL_LINEAR},
    };
    for (const Case& c : cases) {
        UTexture* texture =
            test::makePalettedTexture(c.name, c.sizes[0].first, c.sizes[0].second,
                                      std::vector<uint8_t>(c.sizes[0].first * c.sizes[0].second, 5));
        for (size_t i = 1; i < c.sizes.size(); ++i) {
            MipMap mip;
            mip.uSize = c.sizes[i].first;
            mip.vSize = c.sizes[i].second;
            // A single byte is too short for the 2 x 2 mip of the last case, which makes its
            // decoding fail.
            mip.data.assign(c.secondDecodes ? mip.uSize * mip.vSize : 1, 5);
            texture->mips.push_back(mip);
        }
        GLTextureEntry* entry = cache.textureFor(texture);
        ASSERT_NE(entry, nullptr) << c.name;
        EXPECT_EQ(entry->levels, c.levels) << c.name;
        EXPECT_EQ(entry->smooth, 1) << c.name;
        // GL's default maximum level is far above these chains, and a texture lacking levels it
        // expects is incomplete under a mipmap filter. The maximum must therefore name the last
        // level uploaded, here 2 for three levels.
        EXPECT_EQ(parameter(entry->name, GL_TEXTURE_MAX_LEVEL), c.levels - 1) << c.name;
        EXPECT_EQ(parameter(entry->name, GL_TEXTURE_MIN_FILTER), c.minFilter) << c.name;
        EXPECT_EQ(parameter(entry->name, GL_TEXTURE_WRAP_S), GL_REPEAT) << c.name;
    }
    UTexture* blocky = test::makePalettedTexture("Blocky", 1, 1, {5});
    test::setProperty<uint32_t>(blocky, offsets::Texture::bNoSmooth, 1);
    GLTextureEntry* entry = cache.textureFor(blocky);
    EXPECT_EQ(entry->smooth, 0);
    EXPECT_EQ(parameter(entry->name, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
}

TEST_F(TextureCache, AnisotropyIsClampedAndReappliedOnlyOnAChange) {
    GLTextureCache cache;
    UTexture* texture = test::makePalettedTexture("Mipped", 2, 2, {1, 2, 3, 4});
    MipMap small;
    small.uSize = small.vSize = 1;
    small.data = {1};
    texture->mips.push_back(small);
    GLTextureEntry* entry = cache.textureFor(texture);
    ASSERT_EQ(entry->levels, 2);
    ASSERT_GT(cache.maxAnisotropy(), 1.0f) << "the context offers anisotropic filtering";

    // A request below 1 is raised to 1, and the 64 asked for next is lowered to the context's
    // maximum.
    cache.setFiltering(false, 0.5f);
    EXPECT_EQ(cache.anisotropy(), 1.0f);
    cache.setFiltering(true, 64.0f);
    EXPECT_EQ(cache.anisotropy(), cache.maxAnisotropy());
    EXPECT_EQ(cache.maxAnisotropy(), 16.0f) << "llvmpipe's maximum";
    EXPECT_EQ(anisotropyOf(entry->name), 16.0f);
    // The entry was uploaded before the setting changed, so its new filter and anisotropy show
    // that setFiltering also updates textures already in the cache.
    EXPECT_EQ(parameter(entry->name, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    // Unbinding first turns the binding into a probe. A request of 100 is clamped to the same 16
    // as before, so no entry should be touched, and one being bound for an update would show up as
    // a binding other than 0.
    glBindTexture(GL_TEXTURE_2D, 0);
    cache.setFiltering(true, 100.0f);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "nothing re-applied";

    // A texture without mips, or not smooth, keeps an anisotropy of 1.
    UTexture* single = test::makePalettedTexture("Single", 2, 2, {1, 2, 3, 4});
    EXPECT_EQ(anisotropyOf(cache.textureFor(single)->name), 1.0f);
    EXPECT_EQ(anisotropyOf(cache.defaultTexture()), 1.0f);
}

TEST_F(TextureCache, TheDefaultTextureIsOpaqueWhiteAndSurvivesFlush) {
    GLTextureCache cache;
    // The flush drops the entries of looked-up textures, but the default texture must remain
    // usable without being asked for again.
    cache.flush();
    EXPECT_EQ(levelPixels(cache.defaultTexture()), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(TextureCache, ProceduralTexturesUploadOncePerFrame) {
    GLTextureCache cache;
    // The mip holds a size but no data: the image has to come from the simulation, so the missing
    // bytes are no failure here.
    UTexture* fire = test::makeTexture("Fire.FireTexture", "Flames", TextureFormat::P8, 8, 8, {});
    test::setProperty<uint32_t>(fire, offsets::Texture::bMasked, 1);
    test::GLCallLog log;
    cache.setTime(1.0);
    GLTextureEntry* entry = cache.textureFor(fire);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->procedural, 1);
    EXPECT_EQ(entry->width, 8);
    EXPECT_EQ(entry->levels, 1);
    EXPECT_EQ(entry->smooth, 1);
    EXPECT_EQ(entry->masked, 1);
    EXPECT_EQ(cache.textureFor(fire), entry);
    EXPECT_EQ(log.named("glTexImage2D").size(), 1u);

    // A new frame at the same time: a new frame number, but the simulation has nothing new.
    cache.setTime(1.0);
    EXPECT_EQ(cache.frameNumber(), 2u);
    EXPECT_EQ(cache.textureFor(fire), entry);
    EXPECT_EQ(log.named("glTexImage2D").size(), 1u);
    // Now the time moves on, so the image is uploaded again into the same entry. Two lookups
    // within this frame still raise the count only from 1 to 2.
    cache.setTime(2.0);
    EXPECT_EQ(cache.textureFor(fire), entry);
    EXPECT_EQ(cache.textureFor(fire), entry);
    EXPECT_EQ(log.named("glTexImage2D").size(), 2u);
}

TEST_F(TextureCache, AProceduralTextureWithoutAnImageGetsNoEntryAndIsAskedAgain) {
    GLTextureCache cache;
    // Too large for a simulation: the first update has no image.
    UTexture* fire =
        test::makeTexture("Fire.FireTexture", "Unsized", TextureFormat::P8, 1u << 20, 1u << 20, {});
    cache.setTime(1.0);
    EXPECT_EQ(cache.textureFor(fire), nullptr);
    // Repainted at a usable size, as the editor does.
    fire->mips[0].uSize = fire->mips[0].vSize = 16;
    // No flush comes between the two lookups. A failed static texture would stay failed until one,
    // whereas this texture gets its entry after the reset and a new time.
    cache.resetProcedural(fire);
    cache.setTime(1.5);
    GLTextureEntry* entry = cache.textureFor(fire);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->width, 16);
}

// Stands in for the user's home, so a test can supply replacement PNGs. The initialiser of hd uses
// home, which must therefore stay declared before it. The textures these tests make without naming
// an outer are matched by files in the Test directory.
struct OverrideFixture {
    test::FakeHome home;
    std::filesystem::path hd = home.dir().mkdir(".local/share/halvan/textures/hd/Test");
};

TEST_F(TextureCache, APngReplacesTheMipsButKeepsTheObjectsSize) {
    OverrideFixture fixture;
    ASSERT_TRUE(test::convert("-size 4x2 xc:'rgba(90,80,70,1)' -fill 'rgba(9,8,7,0)' -draw 'point 1,0' "
                              "'PNG32:" +
                              (fixture.hd / "Swapped.png").string() + "'"));
    GLTextureCache cache;
    UTexture* texture = test::makePalettedTexture("Swapped", 1, 1, {4});
    GLTextureEntry* entry = cache.textureFor(texture);
    ASSERT_NE(entry, nullptr);
    // The entry reports the 1 x 1 of the object although the GL texture is 4 x 2, so width and
    // height must not be used to size a readback. The level count follows the PNG instead.
    EXPECT_EQ(entry->width, 1);
    EXPECT_EQ(entry->height, 1);
    EXPECT_EQ(entry->levels, 3); // floor(log2(4)) + 1
    std::vector<uint8_t> expected = test::convertToRgba(fixture.hd / "Swapped.png");
    EXPECT_EQ(levelPixels(entry->name), expected);

    GLTextureEntry* masked = cache.maskedTextureFor(texture);
    ASSERT_NE(masked, nullptr);
    // Applies the masking rule to the expected pixels: the texel at (1, 0) goes from {9, 8, 7, 0}
    // to four zeros, while the opaque ones keep their colour.
    for (size_t i = 0; i < expected.size(); i += 4)
        if (expected[i + 3] == 0)
            expected[i] = expected[i + 1] = expected[i + 2] = 0;
    EXPECT_EQ(levelPixels(masked->name), expected);
}

TEST_F(TextureCache, UnusablePngsFallBackToTheMips) {
    OverrideFixture fixture;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // One texel wider than GL accepts, but only one row high, which keeps the image small.
    ASSERT_TRUE(test::writeRedPng(fixture.hd / "Huge.png", maxSize + 1, 1));
    // The image itself is sound: only its width rules it out.
    const std::string huge = test::readFile(fixture.hd / "Huge.png");
    OverrideImage image;
    ASSERT_TRUE(decodePng({huge.begin(), huge.end()}, image));
    ASSERT_EQ(image.width, maxSize + 1);
    fixture.home.dir().write(".local/share/halvan/textures/hd/Test/Empty.png", "");
    fixture.home.dir().write(".local/share/halvan/textures/hd/Test/Garbage.png", "\x89PNG\r\n\x1a\n????");
    // A header the decoder takes for an image of no pixels.
    fixture.home.dir().write(".local/share/halvan/textures/hd/Test/NoPixels.png", "P6");
    GLTextureCache cache;
    for (const char* name : {"Huge", "Empty", "Garbage", "NoPixels"}) {
        UTexture* texture = test::makePalettedTexture(name, 1, 1, {9});
        GLTextureEntry* entry = cache.textureFor(texture);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(entry->levels, 1) << name;
        // Index 9 gives {9, 246, 4, 255}, the texture's own palette colour, so the pixels cannot
        // have come from the PNG of the same name.
        EXPECT_EQ(levelPixels(entry->name), paletteColour(9, 255)) << name;
    }
    // No decodable data of its own: no entry, whatever PNG there is.
    fixture.home.dir().write(".local/share/halvan/textures/hd/Test/NoData.png", "");
    UTexture* noData = test::makeTexture("Engine.Texture", "NoData", TextureFormat::P8, 4, 4, {});
    EXPECT_EQ(cache.textureFor(noData), nullptr);
}

} // namespace
} // namespace hv
