// What the editor finds in the game-data tree the build makes: the classes it looks up by name, package
// Editor with its brush builders and the defaults that make a placed light count.

#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/UClass.h"
#include "package/ClassRegistry.h"
#include "package/EngineClass.h"
#include "package/ExportObjects.h"
#include "package/Linker.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/UPolys.h"
#include "vm/Offsets.h"
#include "vm/Runtime.h"
#include "vm/procedural/ScriptValues.h"

#include <gtest/gtest.h>

#include <algorithm>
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
          "Halvan.HalvanLevelInfo", "Fire.FireTexture", "Extension.ExtString"})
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

} // namespace
} // namespace hv
