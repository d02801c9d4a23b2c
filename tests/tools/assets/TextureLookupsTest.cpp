// The lookups the texture commands share: outers and groups, object names, the texture class, palettes,
// property stores, texture references, unit-to-byte rounding and the flag properties.
#include "AssetFixture.h"

#include "assets/textures/TextureLookups.h"
#include "core/UClass.h"
#include "core/UObject.h"
#include "package/ClassLookup.h"
#include "package/IntrinsicClasses.h"
#include "package/ObjectLookup.h"
#include "package/PackageRegistry.h"
#include "package/resources/UPalette.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hv::test {
namespace {

using compiler::unitToByte;

// Keeps the order of the properties, which the flag tests compare along with the names.
std::vector<std::string> namesOf(const std::vector<UProperty*>& properties) {
    std::vector<std::string> names;
    for (const UProperty* property : properties)
        names.push_back(property->name.str());
    return names;
}

class TextureLookups : public AssetFixture {};

TEST_F(TextureLookups, ObjectNameComesFromNameOrTheFileStem) {
    struct Case {
        const char* text;
        const char* file;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{
             {"FILE=Textures\\Rock.pcx", "Textures\\Rock.pcx", "Rock"},
             {"NAME=Stone FILE=Textures\\Rock.pcx", "Textures\\Rock.pcx", "Stone"},
             {"", "a.b.pcx", "a"},
             {"", "dir.v2/Plain", "Plain"},
             {"", "", ""},
         }) {
        SCOPED_TRACE(c.text + std::string(" / ") + c.file);
        EXPECT_EQ(compiler::objectNameParam(c.text, c.file), c.name);
    }
}

TEST_F(TextureLookups, UnitToByteRoundsTiesToEvenAndClamps) {
    struct Case {
        float unit;
        int byte;
    };
    // x × 256 − 0.5 lands exactly on .5 for x = k / 256: ties go to the even neighbour.
    for (const Case& c : std::vector<Case>{
             {0.0f, 0},
             {1.0f, 255},
             {1.0f / 256, 0},
             {2.0f / 256, 2},
             {3.0f / 256, 2},
             {4.0f / 256, 4},
             {0.5f, 128},
             {129.0f / 256, 128},
             {0.25f, 64},
             {255.5f / 256, 255},
             {-3.0f, 0},
             {7.0f, 255},
             {std::numeric_limits<float>::quiet_NaN(), 0},
             {std::numeric_limits<float>::infinity(), 255},
         }) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(unitToByte(c.unit), c.byte);
    }
}

TEST_F(TextureLookups, FlagPropertiesRunFromBInvisibleOverBoolsOnly) {
    ClassBuilder flags("FlagTexture");
    // The two bools before bInvisible must be left out although they are bools: the run starts at
    // that name and not at the first bool.
    flags.boolProperty("bHidden").boolProperty("bFoo").intProperty("Before").boolProperty("bInvisible");
    // 40 bools follow, more than one 32-bit word can hold. The int and the float after b3 sit
    // inside the run, and must be skipped without ending it or using up a place.
    for (int i = 0; i < 40; ++i) {
        flags.boolProperty("b" + std::to_string(i));
        if (i == 3)
            flags.intProperty("Gap").floatProperty("Scale");
    }
    // bInvisible takes the first place and b0 to b30 the other 31, which makes 32; b31 to b39 fall
    // off the end.
    std::vector<std::string> expected{"bInvisible"};
    for (int i = 0; i < 31; ++i)
        expected.push_back("b" + std::to_string(i));
    EXPECT_EQ(namesOf(compiler::textureFlagProperties(flags.build())), expected);

    // A class without bInvisible has no run at all, and a null class gives the same empty answer.
    ClassBuilder none("NoFlags");
    none.boolProperty("bHidden");
    EXPECT_TRUE(compiler::textureFlagProperties(none.build()).empty());
    EXPECT_TRUE(compiler::textureFlagProperties(nullptr).empty());

    // The game's texture class: 38 bools from bInvisible on; the word ends at bX7.
    const std::vector<std::string> game = namesOf(compiler::textureFlagProperties(compiler::findTextureClass()));
    // Fatal, because the lines below index up to 31. A property's place in the list is its bit in
    // the flag word, so bMasked at place 1 stands for the value 2.
    ASSERT_EQ(game.size(), 32u);
    EXPECT_EQ(game[0], "bInvisible");
    EXPECT_EQ(game[1], "bMasked");
    EXPECT_EQ(game[31], "bX7");
}

TEST_F(TextureLookups, OuterIsThePackageThenItsGroup) {
    UClass* packageClass = intrinsicClass(Name("Package"));
    // The last argument says whether a missing group may be made. With false, GROUP=Walls falls
    // back to the package instead of answering null; the word none means no group, whatever its
    // case.
    EXPECT_EQ(compiler::resolveOuter(package, "FILE=x.pcx", true), package);
    EXPECT_EQ(compiler::resolveOuter(package, "PACKAGE=Other", false), findOrCreatePackage(Name("Other")));
    EXPECT_EQ(compiler::resolveOuter(package, "GROUP=Walls", false), package);
    EXPECT_EQ(compiler::resolveOuter(package, "GROUP=none", true), package);

    // Now the group is made: an object of class Package whose outer is the package. Asking again
    // must give the same object and not a second one.
    UObject* walls = compiler::resolveOuter(package, "GROUP=Walls", true);
    ASSERT_NE(walls, package);
    EXPECT_EQ(walls->name, Name("Walls"));
    EXPECT_EQ(walls->outer, package);
    EXPECT_EQ(walls->objectClass, packageClass);
    EXPECT_EQ(walls->objectFlags, 4u);
    EXPECT_EQ(compiler::resolveOuter(package, "GROUP=Walls", true), walls);
    EXPECT_EQ(compiler::findChild(package, Name("Walls")), walls);

    // Groups belong to their package, so Walls in Other is a different object from Walls here.
    UObject* otherWalls = compiler::resolveOuter(package, "PACKAGE=Other GROUP=Walls", true);
    EXPECT_NE(otherWalls, walls);
    EXPECT_EQ(otherWalls->outer, findOrCreatePackage(Name("Other")));

    // Neither a dead group nor a same-named object of another class is taken.
    walls->pendingKill = 1;
    EXPECT_EQ(compiler::findChild(package, Name("Walls")), nullptr);
    // The group Floors is made beside the texture of that name, so name and outer alone do not
    // identify an object: the class is compared too.
    newObject(compiler::findTextureClass(), package, Name("Floors"), 0);
    UObject* floors = compiler::resolveOuter(package, "GROUP=Floors", true);
    EXPECT_EQ(floors->objectClass, packageClass);
    UObject* again = compiler::resolveOuter(package, "GROUP=Walls", true);
    EXPECT_NE(again, walls);
    // The dead group still bears this name under the same outer, so the lookup must step over it
    // to reach the new one.
    EXPECT_EQ(compiler::findChild(package, Name("Walls")), again);
    EXPECT_EQ(compiler::findChild(package, Name("Nothing")), nullptr);
}

TEST_F(TextureLookups, TextureClassPaletteAndPropertyStores) {
    UClass* textureClass = compiler::findTextureClass();
    ASSERT_NE(textureClass, nullptr);
    EXPECT_EQ(textureClass->pathName(), "Engine.Texture");

    UObject* rock = newObject(textureClass, package, Name("Rock"), 0);
    auto* colours = dynamic_cast<UPalette*>(newObject(findClass("Engine.Palette"), package, Name("RockPal"), 0));
    ASSERT_NE(colours, nullptr);
    // Null until a palette is stored, so callers have to expect a texture without one.
    EXPECT_EQ(compiler::texturePalette(rock), nullptr);
    EXPECT_TRUE(compiler::setObjectProperty(rock, Name("Palette"), colours));
    EXPECT_EQ(compiler::texturePalette(rock), colours);
    // The store succeeds because the property takes the object, but a texture is no palette, so
    // the palette lookup answers null instead of handing out an object of the wrong type.
    EXPECT_TRUE(compiler::setObjectProperty(rock, Name("Palette"), rock));
    EXPECT_EQ(compiler::texturePalette(rock), nullptr);
    EXPECT_EQ(compiler::texturePalette(nullptr), nullptr);

    // A store goes only to a property of its own kind.
    EXPECT_TRUE(compiler::setByteProperty(rock, Name("LODSet"), 3));
    EXPECT_EQ(valueOf<uint8_t>(rock, "LODSet"), 3);
    EXPECT_FALSE(compiler::setByteProperty(rock, Name("Diffuse"), 9));
    EXPECT_FALSE(compiler::setIntProperty(rock, Name("LODSet"), 7));
    EXPECT_FALSE(compiler::setObjectProperty(rock, Name("NoSuch"), rock));
    // The refused int store must leave the byte as it was, not write part of a wider value over
    // it.
    EXPECT_EQ(valueOf<uint8_t>(rock, "LODSet"), 3);
}

// The result and the list say different things: true means there was nothing to complain about,
// while a name joins the list only when a value was stored. A caller can thus tell an untouched
// property from one that was cleared.
TEST_F(TextureLookups, TextureReferenceRecordsOnlyWhatItSets) {
    UClass* textureClass = compiler::findTextureClass();
    UObject* rock = newObject(textureClass, package, Name("Rock"), 0);
    UObject* bump = newObject(textureClass, package, Name("RockBump"), 0);
    newObject(findClass("Engine.Palette"), package, Name("NotATexture"), 0);
    std::vector<Name> set;
    // Reads the property afresh at each call, so the checks see the current value.
    const auto bumpMap = [&] { return valueOf<UObject*>(rock, "BumpMap"); };

    EXPECT_TRUE(compiler::textureRefParam("BUMP=RockBump", "BUMP=", rock, Name("BumpMap"), set));
    EXPECT_EQ(bumpMap(), bump);
    // Only a value that names no texture answers false.
    EXPECT_FALSE(compiler::textureRefParam("BUMP=Missing", "BUMP=", rock, Name("BumpMap"), set));
    EXPECT_FALSE(compiler::textureRefParam("BUMP=NotATexture", "BUMP=", rock, Name("BumpMap"), set));
    EXPECT_TRUE(compiler::textureRefParam("DETAIL=RockBump", "BUMP=", rock, Name("BumpMap"), set));
    // The texture exists but the property does not: the answer is still true, nothing is stored
    // and nothing is recorded.
    EXPECT_TRUE(compiler::textureRefParam("BUMP=RockBump", "BUMP=", rock, Name("NoSuch"), set));
    EXPECT_EQ(bumpMap(), bump);
    // NONE is a value in its own right: it stores null and counts as set.
    compiler::textureRefParam("BUMP=NONE", "BUMP=", rock, Name("BumpMap"), set);
    EXPECT_EQ(bumpMap(), nullptr);
    // A dotted name, package first, finds the same texture as the bare name.
    compiler::textureRefParam("DETAIL=Content.RockBump", "DETAIL=", rock, Name("DetailTexture"), set);
    EXPECT_EQ(valueOf<UObject*>(rock, "DetailTexture"), bump);
    // Three entries for seven calls: the first store, the clearing and the detail texture. BumpMap
    // appears twice, as the list does not drop repeats.
    EXPECT_EQ(set, (std::vector<Name>{Name("BumpMap"), Name("BumpMap"), Name("DetailTexture")}));
}

} // namespace
} // namespace hv::test
