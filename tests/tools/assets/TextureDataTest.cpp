// The native data of palettes, textures, fire textures and fonts, decoded by hand, and the skip positions
// of a saved texture's mips.
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "assets/saving/ScriptPackage.h"
#include "assets/textures/TextureData.h"
#include "assets/textures/TextureLookups.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageFile.h"
#include "package/PackageWriter.h"
#include "package/Writer.h"
#include "package/resources/UFireTexture.h"
#include "package/resources/UFont.h"
#include "package/resources/UPalette.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv::test {
namespace {

using Bytes = std::vector<uint8_t>;

// One package writer serves all calls within a test, so the exports a test adds to it determine
// the object references in the bytes written later.
class TextureData : public AssetFixture {
protected:
    // What writeTextureData appends for the object, with whether it took it.
    std::pair<bool, Bytes> written(UObject* object) {
        // A fresh buffer for each call, so the bytes begin with the object's own data and a
        // declined object must leave it empty.
        Writer out;
        const bool taken = compiler::writeTextureData(writer, object, out);
        return {taken, out.bytes()};
    }
    UTexture* texture(const char* name, UClass* cls = nullptr) {
        return dynamic_cast<UTexture*>(newObject(cls ? cls : compiler::findTextureClass(), package, Name(name), 0));
    }
    // The sides come from the bit counts: mip(2, 1, ...) is 4 by 2 and needs 8 texels. The number
    // of texels is not checked against them.
    static MipMap mip(uint32_t uBits, uint32_t vBits, Bytes texels) {
        return {1u << uBits, 1u << vBits, uint8_t(uBits), uint8_t(vBits), std::move(texels)};
    }
    PackageWriter writer{Name("Content")};
};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Placeholder, texel count and texels, sides, bits: one stored level. The placeholder is fixed up only
// when the package is laid out.
Bytes storedMip(Bytes texels, uint8_t uSize, uint8_t vSize, uint8_t uBits, uint8_t vBits) {
    // The count is written as a single byte, which matches the compact index only up to 63. The
    // sides below also have to stay under 256, as their upper bytes are fixed at 0.
    Bytes level{0, 0, 0, 0, uint8_t(texels.size())};
    level.insert(level.end(), texels.begin(), texels.end());
    return concat({level, {uSize, 0, 0, 0, vSize, 0, 0, 0, uBits, vBits}});
}

TEST_F(TextureData, PalettesStoreTheirColoursAsHeld) {
    auto* warm = dynamic_cast<UPalette*>(newObject(findClass("Engine.Palette"), package, Name("Warm"), 0));
    // Colours are stored with the low byte first, so 0x11223344 becomes 44 33 22 11. The count in
    // front is a compact index, a single byte for 3.
    warm->colors = {0x11223344, 0xFF0000AA, 0x00000001};
    EXPECT_EQ(written(warm), std::make_pair(true, Bytes{3, 0x44, 0x33, 0x22, 0x11, 0xAA, 0, 0, 0xFF, 1, 0, 0, 0}));

    warm->colors.assign(256, 0x05040302);
    const auto [taken, bytes] = written(warm);
    EXPECT_TRUE(taken);
    // A count of 256 takes two bytes: the first holds the low six bits, 0, plus the continuation
    // bit 0x40, and the second holds 256 / 64 = 4. Then come 256 colours of four bytes.
    ASSERT_EQ(bytes.size(), 2u + 1024);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0x40, 0x04, 2, 3, 4, 5}));

    // A palette is known by its native type, whatever its class is called.
    ClassBuilder subclass("WarmPalette", findClass("Engine.Palette"), package);
    auto* derived = dynamic_cast<UPalette*>(newObject(subclass.build(), package, Name("Derived"), 0));
    ASSERT_NE(derived, nullptr);
    derived->colors = {7};
    EXPECT_EQ(written(derived), std::make_pair(true, Bytes{1, 7, 0, 0, 0}));
}

TEST_F(TextureData, TexturesStoreTheirMipsCompressedMipsAndSparks) {
    UTexture* plain = texture("Plain");
    plain->mips = {mip(1, 0, {1, 2}), mip(0, 0, {3})};
    plain->compMips = {mip(0, 0, {9})}; // without bHasComp not stored
    EXPECT_EQ(written(plain), std::make_pair(true, concat({{2}, storedMip({1, 2}, 2, 1, 1, 0), storedMip({3}, 1, 1, 0, 0)})));

    UTexture* parametric = texture("Parametric");
    // With bParametric the levels are written with a texel count of 0 but keep their sides and
    // bits. With bHasComp a second list follows with its own count, and its texels are stored in
    // full.
    parametric->mips = {mip(1, 1, {1, 2, 3, 4}), mip(0, 0, {5})};
    parametric->compMips = {mip(0, 0, {9})};
    valueOf<uint32_t>(parametric, "bParametric") = 1;
    valueOf<uint32_t>(parametric, "bHasComp") = 1;
    EXPECT_EQ(written(parametric),
              std::make_pair(true, concat({{2}, storedMip({}, 2, 2, 1, 1), storedMip({}, 1, 1, 0, 0), {1},
                                           storedMip({9}, 1, 1, 0, 0)})));
    // Leaving out the texels affects only the output; the texture in memory still has them.
    EXPECT_EQ(parametric->mips[0].data, (Bytes{1, 2, 3, 4}));

    auto* fire = dynamic_cast<UFireTexture*>(texture("Flame", findClass("Fire.FireTexture")));
    ASSERT_NE(fire, nullptr);
    fire->mips = {mip(0, 0, {6})};
    // The sparks follow the mips as a count and then eight bytes each, in the order of their
    // fields.
    fire->sparks = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};
    EXPECT_EQ(written(fire), std::make_pair(true, concat({{1}, storedMip({6}, 1, 1, 0, 0),
                                                          {2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}})));

    UTexture* tooDeep = texture("TooDeep");
    // 64 is the first count whose compact index needs a second byte. The writer is expected to
    // throw here instead of storing such a list.
    tooDeep->mips.assign(64, mip(0, 0, {1}));
    Writer out;
    EXPECT_THROW(compiler::writeTextureData(writer, tooDeep, out), std::runtime_error);
}

TEST_F(TextureData, FontsStorePagesGlyphsAndCharactersPerPage) {
    UClass* fontClass = findClass("Engine.Font");
    auto* empty = dynamic_cast<UFont*>(newObject(fontClass, package, Name("Empty"), 0));
    ASSERT_NE(empty, nullptr);
    empty->charsPerPage = 0x01020304;
    EXPECT_EQ(written(empty), std::make_pair(true, Bytes{0, 4, 3, 2, 1}));

    UTexture* page = texture("Page");
    // The page has to be exported first, because the font stores it as an object reference. Being
    // the first export, it is reference 1.
    ASSERT_EQ(writer.addExport(page, nullptr), 1);
    auto* small = dynamic_cast<UFont*>(newObject(fontClass, package, Name("Small"), 0));
    // Written as 2 pages. The first is reference 1, one glyph and its four 32-bit numbers, with -1
    // as four FF bytes. The second is a null reference, 0, with no glyphs. The characters per page
    // close the data.
    small->pages = {{page, {{1, 2, 3, -1}}}, {nullptr, {}}};
    small->charsPerPage = 1;
    EXPECT_EQ(written(small), std::make_pair(true, Bytes{2, 1, 1, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF,
                                                         0xFF, 0xFF, 0, 0, 1, 0, 0, 0}));
}

TEST_F(TextureData, OtherObjectsAreDeclinedWithoutAByte) {
    // The qualified call is needed because the fixture's member package hides the function of that
    // name. The class shares only its name with the engine's palette class, so a check by name
    // would take the object wrongly.
    ClassBuilder namedPalette("Palette", nullptr, test::package("Elsewhere"));
    UClass* lookalike = namedPalette.build();
    struct Case {
        const char* name;
        UObject* object;
    };
    for (const Case& c : std::vector<Case>{
             {"null", nullptr},
             {"no class", makeObject<UTexture>("Classless", package)},
             {"a class named Palette over no palette", makeObject<UTexture>("Lookalike", package, lookalike)},
             {"a group", newObject(findClass("Core.Package"), package, Name("Group"), 0)},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.object), std::make_pair(false, Bytes{}));
    }
}

// Reads a 32-bit number with its low byte first, independent of the machine's byte order. The
// caller has to make sure that four bytes are left.
uint32_t u32At(std::span<const uint8_t> bytes, uint64_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// In a saved package each level's skip position is the file offset of its USize.
TEST_F(TextureData, SavedSkipPositionsPointAtTheNextUSize) {
    // Works on a copy, so that setting the data writer in slot 0 does not change the shared
    // handler table for other tests.
    std::vector<compiler::AssetHandler> handlers(compiler::assetHandlers().begin(), compiler::assetHandlers().end());
    handlers.at(0).writeNativeData = compiler::writeTextureData;
    UTexture* rock = texture("Rock");
    // The levels have 8, 2 and 1 texels, so each skip position lies at a different distance from
    // its level's start and a fixed offset could not pass.
    rock->mips = {mip(2, 1, {1, 2, 3, 4, 5, 6, 7, 8}), mip(1, 0, {9, 10}), mip(0, 0, {11})};
    std::string error;
    const std::filesystem::path path = dir.path() / "Content.q";
    ASSERT_TRUE(compiler::detail::saveScriptPackage(handlers, package, {rock}, path, &error,
                                                    [](const std::string&) {}))
        << error;

    const PackageFile file = readPackageFile(path);
    ASSERT_EQ(file.exports().size(), 1u);
    const PackageFile::ExportEntry& entry = file.exports()[0];
    const std::span<const uint8_t> bytes = file.bytes();
    // The native data is the export's last bytes: a count, then per level 4 + 1 + texels + 10.
    const uint64_t end = file.serialStart(entry) + uint64_t(entry.serialSize);
    // Counts back from the end, since the length of the properties in front is not known here: 1 +
    // 23 + 17 + 16 = 57 bytes.
    uint64_t at = end - (1 + (15 + 8) + (15 + 2) + (15 + 1));
    ASSERT_EQ(bytes[at++], 3);
    for (const MipMap& level : rock->mips) {
        // Offsets are counted from the start of the file, not of the export. For the first level
        // the position is 4 + 1 + 8 = 13 bytes past the placeholder's own offset.
        const uint32_t skip = u32At(bytes, at);
        at += 4;
        ASSERT_EQ(bytes[at], level.data.size());
        at += 1 + level.data.size();
        EXPECT_EQ(skip, at);
        EXPECT_EQ(u32At(bytes, at), level.uSize);
        // Passes the two 32-bit sides and the two bit counts, which leads to the next level's
        // placeholder.
        at += 10;
    }
    // Shows that the three levels fill the native data exactly, with nothing left over behind the
    // last one.
    EXPECT_EQ(at, end);
}

} // namespace
} // namespace hv::test
