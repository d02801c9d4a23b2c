// What the editor finds in the game-data tree the build makes: the classes it looks up by name, package
// Editor with its brush builders, the defaults that make a placed light count, and the demo textures.

#include "BuildPaths.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "package/ClassLookup.h"
#include "package/EngineClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/UPalette.h"
#include "package/resources/UPolys.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/Offsets.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace hv {
namespace {

class GameDataTree : public ::testing::Test {
protected:
    void SetUp() override {
        test::StderrCapture capture;
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
    }

    test::FakeHome home;
};

TEST_F(GameDataTree, EveryClassTheEditorLooksUpByNameResolves) {
    for (const char* name :
         {"Engine.Actor", "Engine.LevelInfo", "Engine.Brush", "Engine.PlayerStart", "Engine.Light",
          "Engine.Mover", "Engine.ZoneInfo", "Engine.Trigger", "Engine.Texture", "Engine.PathNode",
          "Engine.Scout", "Engine.WarpZoneMarker", "Engine.LiftCenter", "Engine.LiftExit",
          "Engine.InventorySpot", "Engine.TriggerMarker", "Engine.ButtonMarker", "Halvan.HalvanLevelInfo",
          "Fire.FireTexture", "Extension.ExtString"})
        EXPECT_NE(findClass(name), nullptr) << name;
    // Polys is a native class that Engine does not export: the editor asks the engine class lookup, whose
    // objects must then be polygon lists.
    UObject* polys =
        newObject(findEngineClass("Polys"), findOrCreatePackage(Name("Scratch")), Name("Polys0"), 0);
    EXPECT_NE(dynamic_cast<UPolys*>(polys), nullptr);
}

TEST_F(GameDataTree, PackageEditorHoldsTheFiveBuildersAndNoTransBuffer) {
    Linker* editor = loadPackage(Name("Editor"));
    ASSERT_NE(editor, nullptr);
    flushLoadQueue();
    UClass* base = findClass("Editor.BrushBuilder");
    ASSERT_NE(base, nullptr);
    for (const char* name :
         {"CubeBuilder", "CylinderBuilder", "ConeBuilder", "SheetBuilder", "TetrahedronBuilder"}) {
        UClass* builder = findClass(std::string("Editor.") + name);
        ASSERT_NE(builder, nullptr) << name;
        EXPECT_TRUE(builder != base && builder->isChildOf(base)) << name;
    }
    std::vector<std::string> exported;
    for (const PackageFile::ExportEntry& entry : editor->packageFile().exports())
        exported.push_back(editor->nameAt(entry.objectName).str());
    EXPECT_FALSE(exported.empty());
    EXPECT_EQ(std::count(exported.begin(), exported.end(), "TransBuffer"), 0);
}

// The static light build takes a light of LightType other than 0 that is static or never deleted; the
// map check wants a brightness and a radius; saturation 255 is white. The level's Brightness scales all.
TEST_F(GameDataTree, APlacedLightIsASteadyWhiteStaticLightOfALitLevel) {
    UClass* light = findClass("Engine.Light");
    ASSERT_NE(light, nullptr);
    ASSERT_NE(light->defaultObject, nullptr);
    const UObject& defaults = *light->defaultObject;
    EXPECT_EQ(scriptValueAt<uint8_t>(defaults, offsets::Actor::LightType), 1);
    EXPECT_TRUE(scriptBoolAt(defaults, offsets::Actor::bStatic));
    EXPECT_TRUE(scriptBoolAt(defaults, offsets::Actor::bNoDelete));
    EXPECT_GE(scriptValueAt<uint8_t>(defaults, offsets::Actor::LightBrightness), 32);
    EXPECT_EQ(scriptValueAt<uint8_t>(defaults, offsets::Actor::LightSaturation), 255);
    EXPECT_EQ(scriptValueAt<uint8_t>(defaults, offsets::Actor::LightEffect), 0);
    // At least a room's width: (radius + 1) × 25 units.
    EXPECT_GE((scriptValueAt<uint8_t>(defaults, offsets::Actor::LightRadius) + 1) * 25, 512);

    UClass* levelInfo = findClass("Engine.LevelInfo");
    ASSERT_NE(levelInfo, nullptr);
    EXPECT_EQ(scriptValueAt<float>(*levelInfo->defaultObject, offsets::LevelInfo::Brightness), 1.0f);
}

// The NAME= of each TEXTURE IMPORT line of the lines file the build runs.
std::vector<std::string> linesFileTextures() {
    std::istringstream lines(test::readFile(HV_GAMEDATA_SOURCE_DIR "/Textures/DemoTextures.txt"));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);) {
        const size_t name = line.find(" NAME=");
        if (line.starts_with("TEXTURE IMPORT ") && name != std::string::npos)
            names.push_back(line.substr(name + 6, line.find(' ', name + 6) - (name + 6)));
    }
    return names;
}

bool isPowerOfTwo(uint32_t side) {
    return side != 0 && (side & (side - 1)) == 0;
}

TEST_F(GameDataTree, TheDemoTexturesAreEightBitWithFullMipChains) {
    const std::vector<std::string> names = linesFileTextures();
    ASSERT_GE(names.size(), 5u);
    ASSERT_NE(loadPackage(Name("DemoTextures")), nullptr);
    std::set<std::pair<uint32_t, uint32_t>> sizes;
    for (const std::string& name : names) {
        auto* texture = dynamic_cast<UTexture*>(loadObject("DemoTextures." + name, nullptr));
        flushLoadQueue();
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_TRUE(texture->isA(Name("Texture"))) << name;
        EXPECT_EQ(texture->format(), TextureFormat::P8) << name;
        const uint32_t width = texture->width();
        const uint32_t height = texture->height();
        sizes.insert({width, height});
        EXPECT_TRUE(isPowerOfTwo(width) && width >= 64 && width <= 256) << name << " " << width;
        EXPECT_TRUE(isPowerOfTwo(height) && height >= 64 && height <= 256) << name << " " << height;
        // Halving each side down to 1 by 1: as many levels as the longer side has bits.
        const size_t levels = static_cast<size_t>(std::countr_zero(std::max(width, height))) + 1;
        ASSERT_EQ(texture->mips.size(), levels) << name;
        for (size_t level = 0; level < levels; ++level) {
            const MipMap& mip = texture->mips[level];
            EXPECT_EQ(mip.uSize, std::max(width >> level, 1u)) << name << " level " << level;
            EXPECT_EQ(mip.vSize, std::max(height >> level, 1u)) << name << " level " << level;
            EXPECT_EQ(mip.data.size(), size_t{mip.uSize} * mip.vSize) << name << " level " << level;
        }
        ASSERT_NE(texture->palette(), nullptr) << name;
        EXPECT_EQ(texture->palette()->colors.size(), 256u) << name;
        // Drawn, not blank: level 0 uses many of the palette's colours.
        const std::set<uint8_t> used(texture->mips[0].data.begin(), texture->mips[0].data.end());
        EXPECT_GE(used.size(), 16u) << name;
    }
    EXPECT_GE(sizes.size(), 2u) << "the sides differ between textures";
}

} // namespace
} // namespace hv
