// The texture handler's exports: textures to BMP and PCX files, framed one-page fonts back to the image
// they were imported from (checked with PIL and ImageMagick), TrueType fonts to page images and glyph
// lists that build the same font again.
#include "AssetFixture.h"
#include "FontImages.h"

#include "assets/AssetHandler.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureLookups.h"
#include "core/UObject.h"
#include "package/ObjectSystem.h"
#include "package/resources/UFont.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>

namespace hv::test {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Debian's interpreter, which its python3-pil package serves.
const std::string pilPython = "/usr/bin/python3";

// Binary mode keeps the bytes as stored, which the comparisons with encoded images rely on. A file
// that cannot be opened reads as an empty string, so a missing export fails the comparison of its
// first bytes, and substr(0, n) does not throw.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two lower-case digits per byte, the form Python's bytes.hex() prints. The loop variable is
// unsigned so that a byte of 128 or more shifts to a digit from 8 to 15; a negative char would
// index before the table.
std::string hexOf(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes)
        hex += {digits[c >> 4], digits[c & 15]};
    return hex;
}

// Single quotes let a path with spaces reach the shell as one argument. The path itself must hold
// no single quote, which would end the quoting early.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// A 4 × 2 image over four colours.
compiler::Image wallImage() {
    // Colours keep red in the low byte, then green and blue, with alpha on top, so entries 1, 2
    // and 3 are red, green and blue. The second row mirrors the first, so a writer that swapped
    // the rows or reversed the columns would change the pixels.
    compiler::Image image;
    image.width = 4;
    image.height = 2;
    image.pixels = {0, 1, 2, 3, 3, 2, 1, 0};
    image.palette.fill(0xFF000000u);
    image.palette[1] = 0xFF0000FFu;
    image.palette[2] = 0xFF00FF00u;
    image.palette[3] = 0xFFFF0000u;
    return image;
}

// Sources are written under dir and exports go to out, a separate folder, so a file found in out
// cannot be the source an import read.
class TextureExport : public AssetFixture {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so the tests use wall without
    // checking it again.
    void SetUp() override {
        AssetFixture::SetUp();
        dir.write("Textures/wall.pcx", compiler::encodePcx(wallImage()));
        ASSERT_TRUE(run("TEXTURE IMPORT NAME=Wall FILE=Textures/wall.pcx MIPS=Off").clean);
        wall = dynamic_cast<UTexture*>(compiler::findChild(package, Name("Wall")));
        ASSERT_NE(wall, nullptr);
    }
    bool exportTo(const std::string& line) { return exportLine(line, out.path()); }
    // Answers null both when the package has no child of that name and when the child is no font,
    // as with Wall.
    UFont* font(const char* name) { return dynamic_cast<UFont*>(compiler::findChild(package, Name(name))); }

    UTexture* wall = nullptr;
    TempDir out;
};

TEST_F(TextureExport, TextureFormWritesTheFileTheLineNames) {
    // The backslash in FILE separates folders: the export lands in Textures/Wall.PCX, and the
    // folder is made on the way because out starts without it.
    ASSERT_TRUE(exportTo("TEXTURE IMPORT NAME=Wall FILE=Textures\\Wall.PCX"));
    const std::string pcx = readAll(out.path() / "Textures" / "Wall.PCX");
    ASSERT_FALSE(pcx.empty());
    EXPECT_EQ(pcx[0], '\x0A');
    compiler::Image read;
    ASSERT_EQ(compiler::decodeImage(pcx, read), std::nullopt);
    EXPECT_EQ(read.pixels, wallImage().pixels);
    EXPECT_EQ(read.palette[3], 0xFFFF0000u);

    // Without NAME the texture is found by the file's stem, Wall, and GROUP=None means the package
    // itself. The upper-case extension still selects BMP here, unlike in the object export below.
    ASSERT_TRUE(exportTo("TEXTURE IMPORT FILE=Wall.BMP GROUP=None"));
    EXPECT_EQ(readAll(out.path() / "Wall.BMP").substr(0, 2), "BM");
    // An extension other than BMP does not stop the export: the .tga file starts with 0x0A, the
    // first byte of a PCX file.
    ASSERT_TRUE(exportTo("TEXTURE IMPORT NAME=Wall FILE=Wall.tga"));
    EXPECT_EQ(readAll(out.path() / "Wall.tga").substr(0, 1), "\x0A");
    EXPECT_EQ(exportMessages, Lines{});

    // Lines it does not take, or takes and refuses.
    EXPECT_FALSE(exportTo("TEXTURE IMPORT NAME=Wall"));
    // A line without FILE, or with NEW in place of IMPORT, is not this form's business, so it
    // answers false without a message. The refusals that follow answer false too, but each leaves
    // a warning.
    EXPECT_FALSE(exportTo("TEXTURE NEW NAME=Wall FILE=x.pcx"));
    EXPECT_EQ(exportMessages, Lines{});
    EXPECT_FALSE(exportTo("TEXTURE IMPORT NAME=Wall FILE=x.pcx GROUP=Nope"));
    // The warning names Other, the stem of FILE, since the line gives no NAME.
    EXPECT_FALSE(exportTo("TEXTURE IMPORT FILE=Other.pcx"));
    EXPECT_FALSE(exportTo("TEXTURE IMPORT NAME=Wall FILE=x.pcx PACKAGE=Elsewhere"));
    EXPECT_EQ(exportMessages, (Lines{"Warning: texture Wall not found", "Warning: texture Other not found",
                                     "Warning: texture Wall not found"}));
    // The package the line names is made, empty, when there is none.
    bool made = false;
    // A package is an object without an outer, so this looks for a top-level object called
    // Elsewhere among the live slots; the list may hold nulls.
    for (const UObject* object : allObjects())
        made |= object && !object->outer && object->name == Name("Elsewhere");
    EXPECT_TRUE(made);
    EXPECT_FALSE(fs::exists(out.path() / "x.pcx"));
}

TEST_F(TextureExport, TextureFormRefusesWhatItCannotWrite) {
    // A file where the folder should be.
    out.write("Textures", "a file");
    EXPECT_FALSE(exportTo("TEXTURE IMPORT NAME=Wall FILE=Textures/Wall.pcx"));
    // The expected text is joined with the forward slash the command line used, since the warning
    // is compared as a string.
    const std::string path = (out.path() / "Textures/Wall.pcx").string();
    // A first mip shorter than its sides, and a texture not of palette indices.
    wall->mips[0].data.resize(5);
    EXPECT_FALSE(exportTo("TEXTURE IMPORT NAME=Wall FILE=Wall.pcx"));
    wall->mips[0].data = wallImage().pixels;
    ASSERT_TRUE(compiler::setByteProperty(wall, Name("Format"), 5));
    EXPECT_FALSE(exportTo("TEXTURE IMPORT NAME=Wall FILE=Wall.pcx"));
    ASSERT_TRUE(compiler::setByteProperty(wall, Name("Format"), 0));
    wall->mips.clear();
    EXPECT_FALSE(exportTo("TEXTURE IMPORT NAME=Wall FILE=Wall.pcx"));
    const std::string wallPath = (out.path() / "Wall.pcx").string();
    // The messages pile up over the four exports in the order they ran: first the blocked folder,
    // then short data, wrong format and no mips, which share one text.
    EXPECT_EQ(exportMessages,
              (Lines{"Warning: cannot write " + path, "Warning: cannot write " + wallPath,
                     "Warning: cannot write " + wallPath, "Warning: cannot write " + wallPath}));
    EXPECT_FALSE(fs::exists(wallPath));
}

TEST_F(TextureExport, ObjectExportTakesOnlyLowerCaseBmpAndPcx) {
    // The format comes from the type argument and not from the file name, hence the neutral .out.
    // The folder deep does not exist yet, and the export has to make it.
    const fs::path file = out.path() / "deep" / "wall.out";
    ASSERT_TRUE(compiler::dispatchObjectExport(wall, "bmp", file));
    EXPECT_EQ(readAll(file), compiler::encodeBmp(wallImage()));
    compiler::Image read;
    ASSERT_EQ(compiler::decodeImage(readAll(file), read), std::nullopt);
    EXPECT_EQ(read.pixels, wallImage().pixels);
    // The same path is written again, so the PCX must replace the BMP: a first byte of 0x0A
    // instead of 'B' shows it.
    ASSERT_TRUE(compiler::dispatchObjectExport(wall, "pcx", file));
    EXPECT_EQ(readAll(file).substr(0, 1), "\x0A");

    const fs::path other = out.path() / "other";
    EXPECT_FALSE(compiler::dispatchObjectExport(wall, "BMP", other));
    EXPECT_FALSE(compiler::dispatchObjectExport(wall, "tga", other));
    // A palette is an object but no texture, so the texture exporter does not take it even for a
    // type it knows.
    EXPECT_FALSE(compiler::dispatchObjectExport(compiler::texturePalette(wall), "pcx", other));
    ASSERT_TRUE(compiler::setByteProperty(wall, Name("Format"), 3)); // DXT1
    EXPECT_FALSE(compiler::dispatchObjectExport(wall, "pcx", other));
    ASSERT_TRUE(compiler::setByteProperty(wall, Name("Format"), 0));
    wall->mips.clear();
    EXPECT_FALSE(compiler::dispatchObjectExport(wall, "pcx", other));
    // One path serves the refused calls together, so this single check covers them: a refusal must
    // come before the file is opened.
    EXPECT_FALSE(fs::exists(other));
}

TEST_F(TextureExport, FramedFontExportsTheImageItCameFrom) {
    const compiler::Image image = framedFontImage();
    dir.write("Fonts/Framed.pcx", compiler::encodePcx(image));
    ASSERT_TRUE(run("FONT IMPORT NAME=Big FILE=Fonts/Framed.pcx").clean);
    ASSERT_TRUE(exportTo("NEW STANDALONE FONTFACTORY NAME=Big FILE=Fonts\\Big.pcx"));
    EXPECT_EQ(exportMessages, Lines{});
    const fs::path written = out.path() / "Fonts" / "Big.pcx";

    // PIL reads back every index, the frames included.
    ASSERT_EQ(shell(pilPython +
                    " -c \"import sys; from PIL import Image\n"
                    "im = Image.open(sys.argv[1]); assert im.mode == 'P'\n"
                    "sys.stdout.write(bytes(im.getdata()).hex())\" " +
                    quoted(written) + " > " + quoted(out.path() / "pil.txt")),
              0);
    // The script prints the indices as hex, which passes through the shell redirection as plain
    // text. Its assert on mode 'P' makes Python exit with an error for an image without a palette,
    // and the shell check above then fails.
    EXPECT_EQ(readAll(out.path() / "pil.txt"), hexOf(std::string(image.pixels.begin(), image.pixels.end())));
    // ImageMagick shows the imported colours.
    ASSERT_EQ(shell("convert " + quoted(written) + " -depth 8 rgb:" + quoted(out.path() / "im.rgb")), 0);
    // Builds the raw stream ImageMagick writes for rgb: at depth 8, three bytes a pixel. Shifts 0,
    // 8 and 16 pick red, green and blue from the low byte up; alpha at 24 is left out.
    std::string rgb;
    for (uint8_t index : image.pixels)
        for (int shift = 0; shift < 24; shift += 8)
            rgb += char(image.palette[index] >> shift & 0xFF);
    EXPECT_TRUE(readAll(out.path() / "im.rgb") == rgb);

    // And it imports to the same glyphs.
    std::vector<std::string> messages;
    // The import reads from out, so it takes the exported file and not the source in dir. The new
    // name Again keeps Big in place for the comparison.
    ASSERT_TRUE(compiler::runAssetCommand(package, out.path(), "FONT IMPORT NAME=Again FILE=Fonts/Big.pcx",
                                          messages));
    ASSERT_EQ(font("Again")->pages.size(), 1u);
    const std::vector<FontGlyph>& again = font("Again")->pages[0].glyphs;
    const std::vector<FontGlyph>& first = font("Big")->pages[0].glyphs;
    // Sizes must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(again.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(again[i].x == first[i].x && again[i].y == first[i].y &&
                    again[i].width == first[i].width && again[i].height == first[i].height)
            << i;
    // The texture the font keeps was not framed by the export.
    EXPECT_EQ(std::ranges::count(font("Big")->pages[0].texture->mips[0].data, uint8_t{255}), 0);
}

TEST_F(TextureExport, FramedFontRefusals) {
    dir.write("Fonts/Framed.pcx", compiler::encodePcx(framedFontImage()));
    ASSERT_TRUE(run("FONT IMPORT NAME=Big FILE=Fonts/Framed.pcx").clean);
    UFont* big = font("Big");
    ASSERT_NE(big, nullptr);
    // This copies the glyph list but only the pointer to the texture, so edits to the texels show
    // through the copy as well. The loop below therefore saves the texels separately.
    const FontPage page = big->pages[0];
    // Clears the messages first, so that the returned list holds just what this one line reported.
    const auto refused = [&](const std::string& line) {
        exportMessages.clear();
        EXPECT_FALSE(exportTo(line)) << line;
        return exportMessages;
    };
    const std::string line = "FONT IMPORT NAME=Big FILE=Big.pcx";
    EXPECT_EQ(refused("FONT IMPORT NAME=Big"), Lines{});
    EXPECT_EQ(refused("FONT IMPORT NAME=Nope FILE=x.pcx"), Lines{"Warning: font Nope: not found"});
    // Wall exists, but as a texture, and the answer is the same as for a missing font.
    EXPECT_EQ(refused("FONT IMPORT NAME=Wall FILE=x.pcx"), Lines{"Warning: font Wall: not found"});

    struct Case {
        const char* error;
        // Edits the font's first page before the export. The first case ignores its argument and
        // adds a page to the font itself.
        std::function<void(FontPage&)> change;
    };
    // The page count message also covers a single page whose texture is missing or whose mip is
    // short. Index 255 is refused because the export draws the frames with it. Texel 300 lies in
    // row 1, column 44 of a page 256 wide, and a width of INT32_MAX checks that adding a positive
    // x does not overflow unnoticed.
    const Case cases[] = {
        {"font has 2 pages", [&](FontPage&) { big->pages.push_back(page); }},
        {"font has 1 pages", [](FontPage& p) { p.texture = nullptr; }},
        {"font has 1 pages", [](FontPage& p) { p.texture->mips[0].data.pop_back(); }},
        {"font texture contains color 255", [](FontPage& p) { p.texture->mips[0].data[300] = 255; }},
        {"cannot reconstruct the glyph grid", [](FontPage& p) { p.glyphs[65].x = 0; }},
        {"cannot reconstruct the glyph grid", [](FontPage& p) { p.glyphs[65].width = INT32_MAX; }},
        {"cannot reconstruct the glyph grid", [](FontPage& p) { p.glyphs[65].y = 250; }},
        // Cells 33 and 34 missing: their gap splits only at the column of their shared frame, here inked.
        {"cannot reconstruct the glyph grid",
         [](FontPage& p) {
             p.glyphs[33] = p.glyphs[34] = {};
             p.texture->mips[0].data[5 * 256 + 18] = 7;
         }},
        // Cell 33 alone missing is framed in its gap, and the rescan finds a glyph the font lacks.
        {"reconstructed glyph grid does not rescan identically", [](FontPage& p) { p.glyphs[33] = {}; }},
        {"reconstructed glyph grid does not rescan identically", [](FontPage& p) { p.glyphs.pop_back(); }},
        {"reconstructed glyph grid does not rescan identically",
         [](FontPage& p) {
             p.glyphs[130] = {1, 1, 8, 12};
         }},
    };
    for (const Case& c : cases) {
        // Several cases expect the same text, so the trace gives the case's position, counted from
        // 0.
        SCOPED_TRACE(&c - cases);
        // Saved before the change, because the change may alter the texture that page also points
        // to.
        const std::vector<uint8_t> texels = page.texture->mips[0].data;
        c.change(big->pages[0]);
        EXPECT_EQ(refused(line), Lines{std::string("Warning: font Big: ") + c.error});
        // Puts back one page with its glyphs and texture pointer, dropping a page the case added.
        // The texels are restored through page.texture, since the case may have set the font's own
        // pointer to null.
        big->pages.assign(1, page);
        page.texture->mips[0].data = texels;
    }
    EXPECT_FALSE(fs::exists(out.path() / "Big.pcx"));

    // The font is whole again here, so the export passes the grid checks and fails at the folder.
    out.write("Blocked", "a file where a folder should be");
    EXPECT_EQ(refused("FONT IMPORT NAME=Big FILE=Blocked/Big.pcx"),
              Lines{"Warning: cannot write " + (out.path() / "Blocked/Big.pcx").string()});
}

TEST_F(TextureExport, TrueTypeFontWritesPagesAndGlyphList) {
    std::string list;
    std::string expected;
    // Line g holds four numbers: glyph 20 is "7 1 0 -30". Glyphs below 50 have a negative last
    // number, so signs must survive. The source puts two glyphs on a line, split by three spaces,
    // while the export writes one per line with single spaces.
    for (int g = 0; g < 100; ++g) {
        const std::string glyph = std::to_string(g % 13) + " " + std::to_string(g / 13) + " " +
                                  std::to_string(g % 5) + " " + std::to_string(g - 50);
        list += glyph + (g % 2 ? "\n" : "   ");
        expected += glyph + "\n";
    }
    dir.write("Fonts/Big.txt", list);
    // 100 glyphs at 64 a page need two pages, of 64 and 36 glyphs. Page 0 gets index 200 at pixel
    // 0 and page 1 gets 201 at pixel 1, so swapped pages would be noticed.
    for (uint32_t page = 0; page < 2; ++page) {
        compiler::Image image = wallImage();
        image.pixels[page] = uint8_t(200 + page);
        dir.write("Fonts/Big_" + std::to_string(page) + ".pcx", compiler::encodePcx(image));
    }
    ASSERT_TRUE(run("NEW TRUETYPEFONTFACTORY Name=Big CharactersPerPage=64").clean);
    UFont* big = font("Big");
    ASSERT_NE(big, nullptr);
    ASSERT_EQ(big->pages.size(), 2u);

    ASSERT_TRUE(exportTo("NEW PUBLIC TRUETYPEFONTFACTORY Name=Big"));
    EXPECT_EQ(exportMessages, Lines{});
    EXPECT_EQ(readAll(out.path() / "Fonts" / "Big.txt"), expected);
    for (const char* page : {"Big_0.pcx", "Big_1.pcx"})
        EXPECT_EQ(readAll(out.path() / "Fonts" / page).substr(0, 1), "\x0A") << page;

    // The files build the same font again.
    std::vector<std::string> messages;
    ASSERT_TRUE(compiler::runAssetCommand(package, out.path(),
                                          "NEW TRUETYPEFONTFACTORY Name=Big CharactersPerPage=64", messages));
    UFont* again = font("Big");
    // The build makes a new object under the same name, and the old one is still read below. Were
    // both the same object, the comparison would prove nothing.
    ASSERT_NE(again, big);
    ASSERT_EQ(again->pages.size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        EXPECT_EQ(again->pages[p].texture->mips[0].data, big->pages[p].texture->mips[0].data);
        ASSERT_EQ(again->pages[p].glyphs.size(), big->pages[p].glyphs.size());
        for (size_t g = 0; g < big->pages[p].glyphs.size(); ++g) {
            const FontGlyph &a = again->pages[p].glyphs[g], &b = big->pages[p].glyphs[g];
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height)
                << p << " " << g;
        }
    }

    // A page without palette stops the export there; the pages before it stay written.
    TempDir second;
    // The texture itself stays and only its palette goes, yet the warning speaks of no texture.
    // The list is missing afterwards because it is written after the pages.
    ASSERT_TRUE(compiler::setObjectProperty(again->pages[1].texture, Name("Palette"), nullptr));
    EXPECT_FALSE(exportLine("NEW TRUETYPEFONTFACTORY Name=Big", second.path()));
    EXPECT_EQ(exportMessages, Lines{"Warning: font Big page 1 has no texture"});
    EXPECT_TRUE(fs::exists(second.path() / "Fonts" / "Big_0.pcx"));
    EXPECT_FALSE(fs::exists(second.path() / "Fonts" / "Big_1.pcx"));
    EXPECT_FALSE(fs::exists(second.path() / "Fonts" / "Big.txt"));

    // Exports append to exportMessages, so the warning checked above has to go first.
    exportMessages.clear();
    EXPECT_FALSE(exportTo("NEW TRUETYPEFONTFACTORY Name=Wall"));
    // Without Name the font's name is empty, which leaves two spaces in the warning.
    EXPECT_FALSE(exportTo("NEW TRUETYPEFONTFACTORY"));
    EXPECT_EQ(exportMessages, (Lines{"Warning: font Wall not found", "Warning: font  not found"}));
}

} // namespace
} // namespace hv::test
