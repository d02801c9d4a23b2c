// Palettes, textures, fire textures and fonts saved in a content package and a map, then loaded by a
// process of its own: it describes what it read, and the description matches what was saved.
//
// The parent case saves, then starts this test program again for the child case. Run alone, the child
// case is skipped.
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureMips.h"
#include "core/UObject.h"
#include "mapfiles/MapWriter.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UFireTexture.h"
#include "package/resources/UFont.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPalette.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace hv::test {
namespace {

namespace fs = std::filesystem;

// The parent puts this variable, holding the path of its folder, in front of the command that
// starts the child. Its absence is what makes the child case skip itself.
constexpr const char* childVariable = "HV_TEXTURE_ROUND_TRIP_DIR";
// The child looks these names up and describes them in this order. The parent adds its objects to
// the expected text in the same order, and it has to stay so, because the two texts are compared
// as one string.
constexpr const char* assetNames[] = {"Warm", "Rock", "Flat", "Flame", "Small"};

// Each level gives its sizes, its bits and then its texels, each followed by a dot: the 4 by 2
// level of makeTexture begins " 4x2/2,1:1.2.3.4.200.". A level without texels ends at the colon,
// so it still shows its sizes.
std::string describeMips(const std::vector<MipMap>& mips) {
    std::string text;
    for (const MipMap& mip : mips) {
        text += " " + std::to_string(mip.uSize) + "x" + std::to_string(mip.vSize) + "/" +
                std::to_string(mip.uBits) + "," + std::to_string(mip.vBits) + ":";
        for (uint8_t texel : mip.data)
            text += std::to_string(texel) + ".";
    }
    return text;
}

// One line per object: its kind and everything its native data holds.
std::string describe(const UObject* object) {
    // A null object gives the line "null", because each dynamic_cast below then yields null and
    // its block is skipped. The blocks are not exclusive: a fire texture is also a UTexture, so it
    // writes its levels and then its sparks.
    std::string text = object ? object->pathName() : "null";
    if (const auto* palette = dynamic_cast<const UPalette*>(object))
        for (uint32_t colour : palette->colors)
            text += " " + std::to_string(colour);
    if (const auto* texture = dynamic_cast<const UTexture*>(object))
        text += " mips" + describeMips(texture->mips) + " comp" + describeMips(texture->compMips);
    if (const auto* fire = dynamic_cast<const UFireTexture*>(object))
        for (const Spark& spark : fire->sparks)
            text += " spark " + std::to_string(spark.type) + "," + std::to_string(spark.heat) + "," +
                    std::to_string(spark.x) + "," + std::to_string(spark.d);
    if (const auto* font = dynamic_cast<const UFont*>(object)) {
        for (const FontPage& page : font->pages) {
            // A page's texture is described in full and cut at the first space, which leaves its
            // path name. A null texture has no space in its text, so find gives npos and the whole
            // "null" with its line break is kept.
            text += " page " + describe(page.texture).substr(0, describe(page.texture).find(' '));
            for (const FontGlyph& glyph : page.glyphs)
                text += " " + std::to_string(glyph.x) + "," + std::to_string(glyph.y) + "," +
                        std::to_string(glyph.width) + "," + std::to_string(glyph.height);
        }
        text += " per page " + std::to_string(font->charsPerPage);
    }
    return text + "\n";
}

class TextureRoundTrip : public AssetFixture {
protected:
    // The class named by cls must make objects that are UTexture, as the result of the cast is
    // used at once. The fire texture is made through here too.
    UTexture* makeTexture(const char* name, UObject* outer, const char* cls = "Engine.Texture") {
        auto* made = dynamic_cast<UTexture*>(newObject(findClass(cls), outer, Name(name), 0));
        // These are the base 2 logarithms of the level's sizes: 4 texels wide is 2 bits and 2
        // texels high is 1 bit. They must change together with the level set below.
        valueOf<uint8_t>(made, "UBits") = 2;
        valueOf<uint8_t>(made, "VBits") = 1;
        // The 8 texels are 4 times 2. Values such as 0, 200 and 255 would show a byte that was
        // read as signed or cut short.
        made->mips = {{4, 2, 2, 1, {1, 2, 3, 4, 200, 201, 0, 255}}};
        EXPECT_TRUE(compiler::generateMips(*made));
        return made;
    }
    UPalette* makePalette(const char* name, UObject* outer) {
        auto* made = dynamic_cast<UPalette*>(newObject(findClass("Engine.Palette"), outer, Name(name), 0));
        // The multiplier is odd, so all 256 products stay distinct even though the last two pass
        // 32 bits and wrap. An entry that is lost or out of place therefore changes the text.
        for (uint32_t i = 0; i < 256; ++i)
            made->colors.push_back(i * 0x01030507u);
        return made;
    }
};

TEST_F(TextureRoundTrip, SavedAssetsLoadBackEqualInAFreshProcess) {
    UPalette* warm = makePalette("Warm", package);
    UTexture* rock = makeTexture("Rock", package);
    valueOf<UObject*>(rock, "Palette") = warm;
    UTexture* flat = makeTexture("Flat", package);
    valueOf<uint32_t>(flat, "bParametric") = 1;
    valueOf<uint32_t>(flat, "bHasComp") = 1;
    // Its text is " 1x1/0,0:77.", and unlike the texels of mips this one is expected to come back.
    flat->compMips = {{1, 1, 0, 0, {77}}};
    // makeTexture returns the base type, so a second cast is needed to reach the sparks. The check
    // stops the test if the class did not give a fire texture.
    auto* flame = dynamic_cast<UFireTexture*>(makeTexture("Flame", package, "Fire.FireTexture"));
    ASSERT_NE(flame, nullptr);
    flame->sparks = {{1, 2, 3, 4, 5, 6, 7, 8}, {250, 0, 9, 0, 0, 0, 0, 99}};
    auto* small = dynamic_cast<UFont*>(newObject(findClass("Engine.Font"), package, Name("Small"), 0));
    // The first page refers to a texture of the same package and has a glyph with a height of -1.
    // The second has neither texture nor glyphs, so a null reference and an empty list are covered
    // as well.
    small->pages = {{rock, {{0, 0, 2, 1}, {2, 0, 2, -1}}}, {nullptr, {}}};
    small->charsPerPage = 2;

    std::string error;
    ASSERT_TRUE(compiler::saveContentPackage(package, dir.path() / "Content.qax", &error)) << error;
    std::string expected;
    for (UObject* object : {static_cast<UObject*>(warm), static_cast<UObject*>(rock), static_cast<UObject*>(flat),
                            static_cast<UObject*>(flame), static_cast<UObject*>(small)})
        expected += describe(object);
    // What a parametric texture loads back: its levels with their sizes and no texels.
    const std::string flatLine = describe(flat);
    // This runs after the package was saved, so the texels were still there for the save. The full
    // line was described just before, because it is needed to find the part of the expected text
    // to replace.
    for (MipMap& mip : flat->mips)
        mip.data.clear();
    const std::string flatLoaded = describe(flat);
    expected.replace(expected.find(flatLine), flatLine.size(), flatLoaded);

    // A map whose actor and last surface show a texture of the map's own package, with its palette.
    ULevel* level = makeLevel("Docks");
    UTexture* sign = makeTexture("Sign", level->outermost());
    UPalette* signColours = makePalette("SignColours", level->outermost());
    valueOf<UObject*>(sign, "Palette") = signColours;
    // The child reads the same actor index and takes the last surface, so both places must stay in
    // step with it.
    setReference(level->actors[2], "Skin", sign);
    BspSurf surf;
    surf.texture = sign;
    level->model->surfs.push_back(surf);
    ASSERT_TRUE(mapwriter::saveMap(level, dir.path() / "Docks.hv", &error)) << error;
    expected += describe(sign) + describe(signColours);

    const std::string base = dir.path().string();
    // The quotes keep spaces in the paths from splitting the command. The filter names the child's
    // fixture, so the new process runs that case and not this one again.
    const std::string command = std::string(childVariable) + "='" + base + "' '" + selfPath() +
                                "' --gtest_filter=TextureRoundTripChild.* > '" + base + "/child.log' 2>&1";
    // A skipped case also ends with 0, so this alone does not prove that the child did its work.
    // The comparison with loaded.txt does.
    ASSERT_EQ(shell(command), 0) << readFile(dir.path() / "child.log");
    EXPECT_EQ(readFile(dir.path() / "loaded.txt"), expected);
}

// It has a fixture name of its own so that the parent's filter can select it.
class TextureRoundTripChild : public AssetFixture {};

TEST_F(TextureRoundTripChild, DescribesWhatTheParentSaved) {
    const char* parentDir = std::getenv(childVariable);
    if (!parentDir)
        GTEST_SKIP() << "started by TextureRoundTrip.SavedAssetsLoadBackEqualInAFreshProcess";
    const fs::path root(parentDir);
    // The file is loaded under the name of the fixture's package instead of its file name, which
    // keeps the path names equal to those the parent described.
    ASSERT_NE(loadPackageFile(package->name, root / "Content.qax", false), nullptr);
    compiler::loadPackageObjects(package);
    std::string loaded;
    for (const char* name : assetNames)
        loaded += describe(compiler::findChild(package, Name(name)));
    ULevel* level = reopen(root / "Docks.hv");
    ASSERT_NE(level, nullptr);
    auto* sign = dynamic_cast<UTexture*>(reference(level->actors[2], "Skin"));
    ASSERT_NE(sign, nullptr);
    preloadObject(sign);
    loaded += describe(sign) + describe(compiler::texturePalette(sign));
    ASSERT_FALSE(level->model->surfs.empty());
    // Comparing pointers shows that the actor and the surface lead to one object, not to two equal
    // copies.
    EXPECT_EQ(level->model->surfs.back().texture, sign);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the process ends. A failed ASSERT above leaves it unwritten.
    std::ofstream(root / "loaded.txt") << loaded;
}

} // namespace
} // namespace hv::test
