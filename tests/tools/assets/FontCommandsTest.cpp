// FONT IMPORT and NEW TRUETYPEFONTFACTORY through the asset command runner: the fonts, page textures and
// palettes they make, and what stays when they fail.
#include "AssetFixture.h"
#include "FontImages.h"
#include "SeededRoot.h"

#include "assets/AssetHandler.h"
#include "assets/fonts/FontCommands.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureLookups.h"
#include "core/UObject.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFont.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace hv::test {
namespace {

using Lines = std::vector<std::string>;
using Rect = std::tuple<int32_t, int32_t, int32_t, int32_t>;

// A tuple lets one comparison cover all four fields and print them when it fails.
Rect rect(const FontGlyph& glyph) {
    return {glyph.x, glyph.y, glyph.width, glyph.height};
}

// A page image of 16 × 8 whose texel i is (i + seed) % 256.
compiler::Image pageImage(uint32_t seed) {
    compiler::Image image;
    image.width = 16;
    image.height = 8;
    // 128 is 16 × 8, one texel for each place.
    for (uint32_t i = 0; i < 128; ++i)
        image.pixels.push_back(uint8_t((i + seed) % 256));
    // All palette entries are the same odd colour, so the black and white entries checked later
    // cannot come from the page files.
    image.palette.fill(0xFF123456u);
    return image;
}

// Glyph g of the lists below: (g, g + 1, g % 7, 2 × g).
std::string glyphList(int count) {
    std::string text;
    // The separators are mixed on purpose: blank, tab, line feed and, after each third glyph, a
    // carriage return with line feed. Glyph 5 reads 5, 6, 5, 10.
    for (int g = 0; g < count; ++g)
        text += std::to_string(g) + " " + std::to_string(g + 1) + "\t" + std::to_string(g % 7) + "\n" +
                std::to_string(2 * g) + (g % 3 ? " " : "\r\n");
    return text;
}

class FontCommands : public AssetFixture {
protected:
    // Gives null when the package has no such child or the child is not a font, so tests can also
    // use it to show that nothing was made.
    UFont* font(const char* name) { return dynamic_cast<UFont*>(compiler::findChild(package, Name(name))); }

    // The seeds 0 and 100 give the two pages different texels, so swapped pages would be noticed.
    // A list of 100 glyphs needs both pages at 64 glyphs each.
    void writeSmall(int glyphs) {
        dir.write("Fonts/Small.txt", glyphList(glyphs));
        dir.write("Fonts/Small_0.pcx", compiler::encodePcx(pageImage(0)));
        dir.write("Fonts/Small_1.pcx", compiler::encodePcx(pageImage(100)));
    }
};

TEST_F(FontCommands, ImportCutsAOnePageFontOutOfTheFramedImage) {
    const compiler::Image image = framedFontImage();
    dir.write("Fonts/Framed.pcx", compiler::encodePcx(image));
    // Called directly, to see the pending record before the step after the commands takes it.
    Lines messages;
    const compiler::AssetCommandContext context{package, dir.path(),
                                                [&](const std::string& text) { messages.push_back(text); }};
    // The pending list is shared by all commands, so the test measures its growth and not its
    // size.
    const size_t recordsBefore = compiler::pendingTextureRecords().size();
    // The backslash in FILE has to work as a folder separator.
    ASSERT_TRUE(compiler::runTextureCommand(context, "FONT IMPORT NAME=Big FILE=Fonts\\Framed.pcx"));
    EXPECT_EQ(messages, Lines{});

    UFont* big = font("Big");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->objectFlags, 0x00080004u);
    EXPECT_EQ(big->charsPerPage, 256u);
    ASSERT_EQ(big->pages.size(), 1u);
    UTexture* texture = big->pages[0].texture;
    ASSERT_NE(texture, nullptr);
    // The texture and its palette belong to the font, not to the package.
    EXPECT_EQ(texture->outer, big);
    EXPECT_EQ(texture->objectFlags, 0u);
    EXPECT_EQ(compiler::textureFlagWord(*texture), 2u);
    const UPalette* palette = compiler::texturePalette(texture);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->outer, big);
    ASSERT_EQ(compiler::pendingTextureRecords().size(), recordsBefore + 1);
    EXPECT_EQ(compiler::pendingTextureRecords().back().texture, texture);
    // The font itself must not be queued as if it were a texture.
    EXPECT_EQ(
        std::ranges::count_if(compiler::pendingTextureRecords(),
                              [&](const compiler::PendingTextureRecord& r) { return r.texture == big; }),
        0);
    // Glyphs and mips are checked only after this step, which takes the pending record.
    compiler::dispatchAfterCommands(context);

    const std::vector<FontGlyph>& glyphs = big->pages[0].glyphs;
    ASSERT_EQ(glyphs.size(), 256u);
    for (uint32_t code = 0; code < 256; ++code) {
        // The image holds cells 32 to 127. Of the codes above 127 only 166 maps into that range,
        // to cell 124: that is k = 92, column 12, row 5, so its glyph starts at (109, 66). Cell 0
        // stands for an empty glyph.
        const uint32_t cell = code == 166 ? 124 : code < 128 ? code : 0;
        EXPECT_EQ(rect(glyphs[code]), rect(framedFontGlyph(cell))) << code;
    }
    // The frames are gone from the texels; the glyphs are kept.
    ASSERT_FALSE(texture->mips.empty());
    std::vector<uint8_t> unframed = image.pixels;
    // The interiors use values 1 to 200, so replacing 255 touches frame texels alone.
    std::replace(unframed.begin(), unframed.end(), uint8_t{255}, uint8_t{0});
    EXPECT_EQ(texture->mips[0].data, unframed);
    // The smaller mips count too: index 255 could turn up in them if they were made while the
    // frames were still there.
    for (const MipMap& mip : texture->mips)
        EXPECT_EQ(std::ranges::count(mip.data, uint8_t{255}), 0);
}

TEST_F(FontCommands, ImportFailuresAndReimports) {
    EXPECT_EQ(run("FONT IMPORT NAME=Big").messages, Lines{"Warning: Font import missing FILE="});
    // An empty quoted value is treated like a missing one, and the factory form of the command
    // gives the same warning.
    EXPECT_EQ(run("NEW STANDALONE FONTFACTORY NAME=Big FILE=\"\"").messages,
              Lines{"Warning: Font import missing FILE="});
    EXPECT_EQ(run("FONT NEW NAME=Big FILE=a.pcx").messages,
              Lines{"Warning: unsupported command FONT NEW NAME=Big FILE=a.pcx"});

    dir.write("Framed.bmp", compiler::encodeBmp(framedFontImage()));
    // Without NAME= the font is named after the file, less its extension.
    EXPECT_TRUE(run("NEW FONTFACTORY FILE=Framed.bmp").clean);
    UFont* first = font("Framed");
    ASSERT_NE(first, nullptr);

    // An unreadable image keeps the font there is.
    dir.write("Framed.bmp", "BM broken");
    const Lines failed = run("FONT IMPORT FILE=Framed.bmp GROUP=Ignored").messages;
    // The first message tells what was wrong with the image; the second names the whole command
    // line and is the one pinned here.
    ASSERT_EQ(failed.size(), 2u);
    EXPECT_EQ(failed[1], "Warning: Failed factoring: FONT IMPORT FILE=Framed.bmp GROUP=Ignored");
    EXPECT_EQ(font("Framed"), first);

    // A good one replaces it.
    dir.write("Framed.bmp", compiler::encodeBmp(framedFontImage()));
    EXPECT_TRUE(run("FONT IMPORT FILE=Framed.bmp").clean);
    UFont* second = font("Framed");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The replaced font is only marked, so the old pointer can still be read here.
    EXPECT_TRUE(first->pendingKill);
    EXPECT_EQ(second->outer, package);
}

TEST(FontImportWithoutTextures, KeepsTheOldFontWhenThePageCannotBeMade) {
    SeededRoot root;
    // This root has just the seed packages and not the game-data tree of AssetFixture, and here
    // the page texture cannot be made.
    initRuntime(root.path());
    UObject* content = findOrCreatePackage(Name("Content"));
    UObject* old = newObject(intrinsicClass(Name("Font")), content, Name("Big"), 0);
    TempDir dir;
    dir.write("Framed.pcx", compiler::encodePcx(framedFontImage()));
    std::vector<std::string> messages;
    EXPECT_FALSE(
        compiler::runAssetCommand(content, dir.path(), "FONT IMPORT NAME=Big FILE=Framed.pcx", messages));
    EXPECT_EQ(messages,
              (std::vector<std::string>{"Warning: Failed factoring: FONT IMPORT NAME=Big FILE=Framed.pcx"}));
    EXPECT_EQ(compiler::findChild(content, Name("Big")), old);
    // The import makes its new font before the page, under the same name as the old one. When the
    // page fails, that new font has to be given up, so exactly one other object called Big is
    // marked. Zero would mean the import stopped earlier than this case intends. The object list
    // may hold empty slots, hence the null test.
    size_t retired = 0;
    for (const UObject* object : allObjects())
        retired += object && object != old && object->name == Name("Big") && object->pendingKill;
    EXPECT_EQ(retired, 1u);
}

TEST_F(FontCommands, TrueTypeFactoryBuildsPagesThroughOnePalette) {
    writeSmall(100);
    // The name leads to the files: Fonts/Small.txt for the glyphs and Fonts/Small_0.pcx,
    // Small_1.pcx and so on for the pages.
    EXPECT_EQ(run("NEW TRUETYPEFONTFACTORY Name=Small CharactersPerPage=64").messages, Lines{});
    UFont* small = font("Small");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->objectFlags, 0x00080004u);
    EXPECT_EQ(small->charsPerPage, 64u);
    ASSERT_EQ(small->pages.size(), 2u);
    EXPECT_EQ(small->pages[0].glyphs.size(), 64u);
    // 100 glyphs at 64 to a page leave 36 for the second.
    EXPECT_EQ(small->pages[1].glyphs.size(), 36u);
    EXPECT_EQ(rect(small->pages[0].glyphs[5]), Rect(5, 6, 5, 10));
    // Entry 35 of the second page is glyph 64 + 35 = 99, and 99 % 7 is 1.
    EXPECT_EQ(rect(small->pages[1].glyphs[35]), Rect(99, 100, 1, 198));

    const UPalette* palette = compiler::texturePalette(small->pages[0].texture);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->outer, small);
    // Both pages must point to the very same palette object, not to equal copies.
    EXPECT_EQ(compiler::texturePalette(small->pages[1].texture), palette);
    ASSERT_EQ(palette->colors.size(), 256u);
    EXPECT_EQ(palette->colors[0], 0u);
    // Without anti-aliasing index 0 is fully clear and the others sampled here are opaque white.
    EXPECT_EQ(palette->colors[128], 0xFFFFFFFFu);
    EXPECT_EQ(palette->colors[255], 0xFFFFFFFFu);
    for (size_t page = 0; page < 2; ++page) {
        UTexture* texture = small->pages[page].texture;
        EXPECT_EQ(texture->outer, small);
        EXPECT_EQ(texture->objectFlags, 0u);
        EXPECT_EQ(compiler::textureFlagWord(*texture), 2u);
        ASSERT_FALSE(texture->mips.empty());
        EXPECT_EQ(texture->mips[0].data, pageImage(page ? 100 : 0).pixels);
    }
    EXPECT_NE(small->pages[0].texture, small->pages[1].texture);

    EXPECT_TRUE(run("NEW PRIVATE TRUETYPEFONTFACTORY Name=Small AntiAlias=True").clean);
    UFont* smooth = font("Small");
    ASSERT_NE(smooth, small);
    EXPECT_TRUE(small->pendingKill);
    EXPECT_EQ(smooth->charsPerPage, 64u);
    // With AntiAlias the index sets the strength: 128 is 0x80, repeated in all four bytes. The
    // page size was left out of this command and came to 64.
    EXPECT_EQ(compiler::texturePalette(smooth->pages[0].texture)->colors[128], 0x80808080u);
    EXPECT_EQ(compiler::texturePalette(smooth->pages[0].texture)->colors[0], 0u);
}

TEST_F(FontCommands, TrueTypeGlyphListEndsAtTheFirstBadNumber) {
    dir.write("Fonts/Small_0.pcx", compiler::encodePcx(pageImage(0)));
    struct Case {
        std::string text;
        size_t glyphs;
    };
    // A glyph counts only when all four numbers are read. A word or the end of the text drops the
    // unfinished one, signs are accepted, and 99999999999 does not fit in 32 bits, so it ends the
    // list too.
    for (const Case& c : std::vector<Case>{{"1 2 3 4 word 6 7 8", 1},
                                           {"1 2 3 4 5 6 7", 1},
                                           {"-1 +2 3 4 5 6 7 8 ", 2},
                                           {"1 2 3 99999999999", 0},
                                           {"", 0}}) {
        dir.write("Fonts/Small.txt", c.text);
        // A list cut short is no error, not even an empty one: the command succeeds, and each pass
        // replaces the font of the pass before.
        EXPECT_TRUE(run("NEW TRUETYPEFONTFACTORY Name=Small").clean) << c.text;
        UFont* small = font("Small");
        ASSERT_NE(small, nullptr);
        size_t count = 0;
        for (const FontPage& page : small->pages)
            count += page.glyphs.size();
        EXPECT_EQ(count, c.glyphs) << c.text;
        // Without glyphs there are no pages either, so the font exists but is empty.
        EXPECT_EQ(small->pages.size(), c.glyphs ? 1u : 0u) << c.text;
    }
}

TEST_F(FontCommands, TrueTypeFailures) {
    const std::string fonts = (dir.path() / "Fonts").string();
    // With no Name the name is empty, which explains the two blanks in the message and the bare
    // .txt.
    EXPECT_EQ(run("NEW TRUETYPEFONTFACTORY CharactersPerPage=8").messages,
              Lines{"Warning: TrueTypeFontFactory needs the glyphs of  in " + fonts +
                    "/.txt, font was not created"});
    writeSmall(100);
    // The list exists here, but a page size of 0 is refused with the same message as a missing
    // list.
    EXPECT_EQ(run("NEW TRUETYPEFONTFACTORY Name=Small CharactersPerPage=0").messages,
              Lines{"Warning: TrueTypeFontFactory needs the glyphs of Small in " + fonts +
                    "/Small.txt, font was not created"});
    EXPECT_EQ(run("NEW TRUETYPEFONTFACTORY Name=Tiny").messages,
              Lines{"Warning: TrueTypeFontFactory needs the glyphs of Tiny in " + fonts +
                    "/Tiny.txt, font was not created"});
    EXPECT_EQ(font("Small"), nullptr);

    // A missing second page retires the new font and keeps the one there was.
    EXPECT_TRUE(run("NEW TRUETYPEFONTFACTORY Name=Small").clean);
    UFont* kept = font("Small");
    ASSERT_NE(kept, nullptr);
    // The first page can still be read, so the failure comes when the new font is partly built.
    std::filesystem::remove(dir.path() / "Fonts" / "Small_1.pcx");
    EXPECT_EQ(run("NEW TRUETYPEFONTFACTORY Name=Small").messages,
              Lines{"Warning: Can't open file " + fonts + "/Small_1.pcx"});
    EXPECT_EQ(font("Small"), kept);
    EXPECT_FALSE(kept->pendingKill);
    // The kept font must still have both pages, so the failed attempt has not touched its
    // contents.
    EXPECT_EQ(kept->pages.size(), 2u);
}

} // namespace
} // namespace hv::test
