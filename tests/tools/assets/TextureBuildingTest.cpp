// Building textures from images: sizes, flag words, automatic names and their seeding from a stored
// package, shared palettes and animation links.
#include "AssetFixture.h"

#include "assets/AssetHandler.h"
#include "assets/images/ImageFile.h"
#include "assets/textures/TextureBuilding.h"
#include "assets/textures/TextureCommands.h"
#include "assets/textures/TextureLookups.h"
#include "assets/textures/TextureNames.h"
#include "core/AsciiCase.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/PackageWriter.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv::test {
namespace {

// Spelled-out names let the tests check exact letters as well as order, and a failed check prints
// readable text.
std::vector<std::string> texts(const std::vector<Name>& names) {
    std::vector<std::string> out;
    for (Name name : names)
        out.push_back(name.str());
    return out;
}

// A 2 by 2 image whose colours are i × (1, 2, 3) with blue carrying `tint`.
compiler::Image smallImage(uint8_t tint = 0) {
    compiler::Image image;
    image.width = image.height = 2;
    image.pixels = {0, 1, 2, 3};
    // The masks make green and blue wrap at 256: entry 200 gets green 400 & 255 = 144 and blue 600
    // & 255 = 88. Alpha stays 0. A tint of 1 moves the blue of each entry by one, so a tinted
    // image keeps the same pixels but no longer has an equal palette, which the sharing test
    // relies on.
    for (uint32_t i = 0; i < 256; ++i)
        image.palette[i] = (i & 0xFF) | ((2 * i) & 0xFF) << 8 | uint32_t((3 * i + tint) & 0xFF) << 16;
    return image;
}

// The tests here expect the automatic name counters to start at 0 and compare the drawn numbers as
// exact strings. An extra build or palette in the middle of a test therefore shifts every number
// expected after it.
class TextureBuilding : public AssetFixture {
protected:
    // Names of the outer's live palettes and pending-kill ones, in creation order.
    std::vector<std::string> palettes(const UObject* outer, bool retired) {
        std::vector<std::string> out;
        // A palette is recognised by its native type and must have the outer as its direct parent,
        // so the palettes of another package stay out of both lists.
        for (UObject* object : allObjects())
            if (dynamic_cast<UPalette*>(object) && object->outer == outer &&
                bool(object->pendingKill) == retired)
                out.push_back(object->name.str());
        return out;
    }

    // Drops the list of recorded property names, so it suits tests that look only at the resulting
    // objects. Building a name a second time is allowed and is how the reuse case is reached.
    UTexture* build(const char* name, UObject* outer, const compiler::Image& image) {
        std::vector<Name> set;
        return compiler::createTextureFromImage(outer, Name(name), 0x00080004, image, set);
    }

    // Imports each name from the same image in one batch (slot 4 after all) or one line each.
    void importFrames(const std::vector<std::string>& names, bool batch) {
        // Both frames read this one file, so only their names can decide how they are linked.
        dir.write("frame.bmp", compiler::encodeBmp(smallImage()));
        std::vector<std::string> messages;
        compiler::AssetCommandContext context{package, dir.path(),
                                              [&](const std::string& text) { messages.push_back(text); }};
        for (const std::string& name : names) {
            const std::string line = "TEXTURE IMPORT NAME=" + name + " FILE=frame.bmp";
            // In a batch each command only leaves its record behind, and the defaults step waits
            // until both frames exist. Otherwise runAssetCommand finishes one line, its defaults
            // step included, before the next frame is imported.
            if (batch)
                EXPECT_TRUE(compiler::runTextureCommand(context, line));
            else
                EXPECT_TRUE(compiler::runAssetCommand(package, dir.path(), line, messages));
        }
        if (batch)
            compiler::afterTextureCommands(context);
        EXPECT_EQ(messages, std::vector<std::string>{});
    }
};

TEST_F(TextureBuilding, SizeSettingRoundsTheMipUpToPowersOfTwo) {
    auto* texture = dynamic_cast<UTexture*>(newObject(compiler::findTextureClass(), package, Name("T"), 0));
    std::vector<Name> set;
    // The properties keep the size as given, while the mip and the bit counts use the next power
    // of two: 100 becomes 128 = 2^7 and 60 becomes 64 = 2^6. The names are recorded in the order
    // in which the values are set.
    compiler::setTextureSize(*texture, 100, 60, set);
    EXPECT_EQ(valueOf<int32_t>(texture, "USize"), 100);
    EXPECT_EQ(valueOf<int32_t>(texture, "UClamp"), 100);
    EXPECT_EQ(valueOf<int32_t>(texture, "VSize"), 60);
    EXPECT_EQ(valueOf<int32_t>(texture, "VClamp"), 60);
    EXPECT_EQ(valueOf<uint8_t>(texture, "UBits"), 7);
    EXPECT_EQ(valueOf<uint8_t>(texture, "VBits"), 6);
    ASSERT_EQ(texture->mips.size(), 1u);
    EXPECT_EQ(texture->mips[0].uSize, 128u);
    EXPECT_EQ(texture->mips[0].vSize, 64u);
    EXPECT_EQ(texture->mips[0].data, std::vector<uint8_t>(128 * 64, 0));
    EXPECT_EQ(texts(set), (std::vector<std::string>{"USize", "UClamp", "VSize", "VClamp", "UBits", "VBits"}));

    // The smallest size: 1 is 2^0, so the bit count is 0 and the mip shrinks from 8192 texels to a
    // single one.
    compiler::setTextureSize(*texture, 1, 1, set);
    EXPECT_EQ(valueOf<uint8_t>(texture, "UBits"), 0);
    EXPECT_EQ(texture->mips[0].data.size(), 1u);
}

TEST_F(TextureBuilding, FlagWordSetsEveryFlagPropertyAndRecordsIt) {
    UObject* texture = newObject(compiler::findTextureClass(), package, Name("T"), 0);
    valueOf<uint32_t>(texture, "bTransparent") = 1;
    std::vector<Name> set;
    // The word 2 has only bit 1 set, so the flag property at index 1, bMasked, becomes 1. The
    // others are expected to be 0, so a flag that was already on has to be cleared, not just left
    // alone.
    compiler::applyTextureFlags(*texture, 2, set);
    const std::vector<UProperty*> flags = compiler::textureFlagProperties(texture->objectClass);
    // Must stop the test on a mismatch, because the loop indexes both lists with the same counter.
    ASSERT_EQ(set.size(), flags.size());
    for (size_t i = 0; i < flags.size(); ++i) {
        EXPECT_EQ(set[i], flags[i]->name);
        EXPECT_EQ(valueOf<uint32_t>(texture, flags[i]->name.str()), i == 1 ? 1u : 0u) << flags[i]->name.str();
    }
    EXPECT_EQ(set[0].str(), "bInvisible");
    EXPECT_EQ(set[1].str(), "bMasked");
}

TEST_F(TextureBuilding, AutomaticNamesSkipLiveObjectsOfTheOuter) {
    UObject* other = findOrCreatePackage(Name("Other"));
    // Palette0 is live in the package and is skipped. Palette1 is retired, so its name is free
    // again, and Palette2 is live only in the other outer, so it does not block the package. The
    // two draws below therefore give Palette1 and Palette2.
    newObject(findClass("Engine.Palette"), package, Name("Palette0"), 0);
    markObjectDeleted(newObject(findClass("Engine.Palette"), package, Name("Palette1"), 0));
    newObject(findClass("Engine.Palette"), other, Name("Palette2"), 0);
    EXPECT_EQ(compiler::uniqueObjectName(package, "Palette").str(), "Palette1");
    EXPECT_EQ(compiler::uniqueObjectName(package, "Palette").str(), "Palette2");
    // One counter for every outer; bases are told apart by case.
    EXPECT_EQ(compiler::uniqueObjectName(other, "Palette").str(), "Palette3");
    // This base has a counter of its own that begins at 0. The result is compared as a Name and
    // not as text, so the test does not depend on the spelling it prints with.
    EXPECT_EQ(compiler::uniqueObjectName(other, "palette"), Name("palette0"));
    // newPalette draws from the same "Palette" counter, which stands at 4 after the three draws
    // above; the "palette" draw did not move it.
    UPalette* made = compiler::newPalette(other, 4);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name.str(), "Palette4");
    EXPECT_EQ(made->objectFlags, 4u);
    EXPECT_TRUE(made->colors.empty());
}

// The stored file's automatic names set the counters back, once per package name.
TEST_F(TextureBuilding, SeedingTakesTheSmallestStoredNumbers) {
    struct Case {
        const char* package;
        std::vector<std::pair<const char*, const char*>> exports; // class, name
        const char* palette;                                      // the next names after seeding
        const char* texture;
    };
    // An export counts only if its class is exactly Palette or Texture and its name is that same
    // word followed by digits alone. In the first case the smallest palette number is 12 and the
    // counter restarts one below it, at 11, while the smallest texture number 3 is used as it is.
    // In the second, 4294967301 is 2^32 + 5 and is read as 5.
    const Case cases[] = {
        {"Seeded",
         {{"Palette", "Palette40"},
          {"Palette", "Palette12"},
          {"Palette", "Palette20"},
          {"Texture", "Texture9"},
          {"Texture", "Texture3"},
          {"Texture", "Palette2"},
          {"Palette", "Texture1"},
          {"Palette", "Palette1x"},
          {"FireTexture", "Texture1"},
          {"Palette", "Palette"},
          {"Palette", "Palette99999999999999999999"}},
         "Palette11",
         "Texture3"},
        // Palette0 leaves the palette counter alone; lower case counts; the low 32 bits of a number are kept.
        {"Zero",
         {{"Palette", "pALETTE00"}, {"Palette", "Palette7"}, {"Texture", "TEXTURE4294967301"}},
         "Palette12",
         "Texture5"},
        {"Empty", {}, "Palette13", "Texture7"},
    };
    // Stored packages are looked up below the game directory, so it has to point at the test's own
    // directory before any seeding.
    objectSystem().gameDirectory = dir.path();
    dir.mkdir("System");
    // Set past what the seeding gives, so that the numbers below come from it.
    for (int i = 0; i < 20; ++i) {
        compiler::uniqueObjectName(package, "Palette");
        compiler::uniqueObjectName(package, "Texture");
    }
    // The cases share the counters and depend on their order. "Zero" expects Palette12 because
    // "Seeded" has just used Palette11, and "Empty", which has no stored file, simply carries on
    // with Palette13.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        UObject* stored = findOrCreatePackage(Name(c.package));
        PackageWriter writer{Name(c.package)};
        for (const auto& [cls, name] : c.exports) {
            UClass* exportClass = findClass(std::string("Engine.") + cls);
            // The fire texture class lives in the Fire package, so the lookup in Engine finds
            // nothing for it.
            if (!exportClass)
                exportClass = findClass(std::string("Fire.") + cls);
            ASSERT_NE(exportClass, nullptr) << cls;
            UObject* object = newObject(exportClass, stored, Name(name), 0);
            writer.addExport(object, nullptr);
            markObjectDeleted(object); // the counters, not the live names, decide here
        }
        std::string error;
        if (!c.exports.empty()) {
            ASSERT_TRUE(writer.write(dir.path() / "System" / (std::string(c.package) + ".q"), &error))
                << error;
        }
        compiler::seedNameCounters(stored);
        EXPECT_EQ(compiler::uniqueObjectName(package, "Palette").str(), c.palette);
        EXPECT_EQ(compiler::uniqueObjectName(package, "Texture").str(), c.texture);
        // Seeded once: a second time (in any case) changes nothing.
        compiler::seedNameCounters(findOrCreatePackage(Name(foldedCopy(c.package))));
        // A second seeding would put the counter back and give the same name again; instead the
        // next number comes. This draw uses up a number too: after Texture5 it takes Texture6, so
        // the last case expects Texture7.
        EXPECT_NE(compiler::uniqueObjectName(package, "Texture").str(), c.texture);
    }
}

TEST_F(TextureBuilding, EqualPalettesOfTheSameOuterAreShared) {
    UObject* other = findOrCreatePackage(Name("Other"));
    UTexture* first = build("First", package, smallImage());
    UTexture* second = build("Second", package, smallImage());
    UTexture* elsewhere = build("Elsewhere", other, smallImage());
    UTexture* tinted = build("Tinted", package, smallImage(1));
    ASSERT_TRUE(first && second && elsewhere && tinted);
    // Each build uses up a throw-away number for its preparation, then one for its own palette.
    EXPECT_EQ(compiler::texturePalette(first)->name.str(), "Palette1");
    // The second build prepares with Palette2 and makes Palette3, finds Palette1 equal in the same
    // outer, takes that one and retires its own.
    EXPECT_EQ(compiler::texturePalette(second), compiler::texturePalette(first));
    EXPECT_EQ(compiler::texturePalette(elsewhere)->name.str(), "Palette5");
    EXPECT_EQ(compiler::texturePalette(tinted)->name.str(), "Palette7");
    // Palette4 and Palette5 are in neither list because they belong to the other package. Equal
    // colours there do not lead to sharing, so Elsewhere keeps its own palette.
    EXPECT_EQ(palettes(package, false), (std::vector<std::string>{"Palette1", "Palette7"}));
    EXPECT_EQ(palettes(package, true),
              (std::vector<std::string>{"Palette0", "Palette2", "Palette3", "Palette6"}));

    // A second build of a plain texture reuses it at its class defaults and uses up one more number.
    valueOf<float>(first, "MinFrameRate") = 9.0f;
    first->compMips.resize(2);
    UTexture* again = build("First", package, smallImage());
    // The object itself is kept, so pointers held by others stay valid, but the values written to
    // it above are gone.
    EXPECT_EQ(again, first);
    EXPECT_EQ(valueOf<float>(first, "MinFrameRate"), 0.0f);
    EXPECT_TRUE(first->compMips.empty());
    EXPECT_EQ(first->objectFlags, 0x00080004u);
    // The unchanged image leads back to Palette1, so the palette made for this build ends up among
    // the retired ones.
    EXPECT_EQ(palettes(package, true).back(), "Palette9");
    EXPECT_EQ(compiler::texturePalette(first)->name.str(), "Palette1");

    // An object of another class under the name is retired and replaced.
    UObject* fire = newObject(findClass("Fire.FireTexture"), package, Name("Hot"), 0);
    UTexture* hot = build("Hot", package, smallImage());
    // A fire texture is natively a texture as well, yet it is not reused: the class has to be the
    // plain texture class itself.
    EXPECT_NE(hot, fire);
    EXPECT_TRUE(fire->pendingKill);
    EXPECT_EQ(hot->objectClass, compiler::findTextureClass());
}

TEST_F(TextureBuilding, BuildingSetsItsValuesAndRecordsThemInOrder) {
    std::vector<Name> set;
    // With an empty name the texture gets an automatic one from the "Texture" counter.
    UTexture* texture = compiler::createTextureFromImage(package, Name(), 0x00080004, smallImage(), set);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->name.str(), "Texture0");
    // The six size names in the middle come in the order setTextureSize records them. The defaults
    // step leaves recorded properties alone, so a value missing from this list would be lost to
    // the class default.
    EXPECT_EQ(texts(set), (std::vector<std::string>{"Diffuse", "Specular", "DrawScale", "Friction", "MipMult",
                                                    "Alpha", "USize", "UClamp", "VSize", "VClamp", "UBits",
                                                    "VBits", "InternalTime", "Palette"}));
    EXPECT_EQ(valueOf<float>(texture, "Friction"), 1.0f);
    EXPECT_EQ(texture->mips.at(0).data, (std::vector<uint8_t>{0, 1, 2, 3}));
    EXPECT_EQ(compiler::texturePalette(texture)->colors.at(5), smallImage().palette[5]);
}

// Only an ascending pair in one batch loses its link: the earlier frame's AnimNext is not recorded.
TEST_F(TextureBuilding, AnimationFramesLinkByTheirNumbers) {
    struct Case {
        std::vector<std::string> names;
        bool batch;
        bool linked;
    };
    const Case cases[] = {{{"Water_A00", "Water_A01"}, false, true},
                          {{"Water_A01", "Water_A00"}, false, true},
                          {{"Water_A00", "Water_A01"}, true, false},
                          {{"Water_A01", "Water_A00"}, true, true}};
    // With one line each, the first frame's defaults step is over before the second import links
    // to it. In a descending batch Water_A00 comes last, finds Water_A01 and records its own link.
    // In an ascending batch the link is written into Water_A00 while its record is still pending,
    // and the defaults step resets it to null.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names[0] + (c.batch ? " batch" : " per line"));
        importFrames(c.names, c.batch);
        UObject* first = compiler::findChild(package, Name("Water_A00"));
        UObject* second = compiler::findChild(package, Name("Water_A01"));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(valueOf<UObject*>(first, "AnimNext"), c.linked ? second : nullptr);
        EXPECT_EQ(valueOf<UObject*>(second, "AnimNext"), nullptr);
        // Without this the next case would find the old frames, and their links, under the same
        // names.
        markObjectDeleted(first);
        markObjectDeleted(second);
    }
}

} // namespace
} // namespace hv::test
