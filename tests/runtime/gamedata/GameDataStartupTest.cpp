// The runtime started on the game-data tree the build compiles from gamedata/, as the editor starts it:
// every offset slot bound with nothing on standard error, each bound property of the kind native code
// reads, and the classes start-up and a new map look up where they belong.

#include "BuildPaths.h"
#include "support/ScriptClassTables.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/Linker.h"
#include "package/ObjectSystem.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/OffsetTables.h"
#include "vm/startup/Runtime.h"
#include "vm/system/NativeTable.h"
#include "world/physics/PhysicsZone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace hv {
namespace {

constexpr OffsetGroup groups[] = {OffsetGroup::Engine, OffsetGroup::Fire, OffsetGroup::Extension,
                                  OffsetGroup::RidAru, OffsetGroup::Game};

class GameDataStartup : public ::testing::Test {
protected:
    // Started once in each test's process, with a user data directory of its own.
    void SetUp() override {
        test::StderrCapture capture;
        setEditorMode(true);
        startRuntime(HV_GAME_DATA_TREE);
        startupErrors = capture.text();
    }

    test::FakeHome home;
    std::string startupErrors;
};

TEST_F(GameDataStartup, BindsEverySlotSilentlyWithTheKindsNativeCodeReads) {
    EXPECT_EQ(startupErrors, "");
    for (OffsetGroup group : groups) {
        UClass* cls = nullptr;
        std::string_view className;
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.kind == OffsetEntry::Kind::Class) {
                cls = findClass(entry.name);
                ASSERT_NE(cls, nullptr) << entry.name;
                className = entry.name.substr(entry.name.find('.') + 1);
                continue;
            }
            EXPECT_TRUE(isOffsetBound(*entry.slot)) << className << "." << entry.name;
            const UProperty* property = cls->findProperty(Name(entry.name));
            ASSERT_NE(property, nullptr) << className << "." << entry.name;
            EXPECT_EQ(static_cast<int64_t>(*entry.slot), property->offset) << className << "." << entry.name;
            EXPECT_EQ(test::propertyKindText(*property), test::expectedPropertyKind(className, entry.name))
                << className << "." << entry.name;
        }
    }
}

// Player and Mesh are intrinsic names too; Engine exports them as script classes, and LodMesh below Mesh,
// so an import of either never falls back to an unrelated intrinsic class.
TEST_F(GameDataStartup, EngineExportsItsIntrinsicNamedClassesAsScriptClasses) {
    Linker* engine = findLinker(Name("Engine"));
    ASSERT_NE(engine, nullptr);
    for (const char* name : {"Player", "Viewport", "Primitive", "Mesh", "LodMesh"}) {
        EXPECT_NE(engine->findExport(Name(name), Name("Class"), ""), 0) << name;
        UClass* cls = findClass(std::string("Engine.") + name);
        ASSERT_NE(cls, nullptr) << name;
        EXPECT_EQ(cls->outer, engine->packageObject) << name;
        EXPECT_FALSE(objectSystem().classes.contains(Name(name))) << name << " is the intrinsic class";
    }
    EXPECT_TRUE(findClass("Engine.LodMesh")->isChildOf(findClass("Engine.Mesh")));
    EXPECT_TRUE(findClass("Engine.Viewport")->isChildOf(findClass("Engine.Player")));
    EXPECT_TRUE(findClass("Fire.FireTexture")->isChildOf(findClass("Engine.Texture")));
}

// Bit i of a texture's flag word is its i-th bool from bInvisible on: the bools come in table order.
TEST_F(GameDataStartup, TextureBoolsFromBInvisibleComeInTableOrder) {
    std::vector<std::string> table;
    bool inTexture = false;
    for (const OffsetEntry& entry : offsetTable(OffsetGroup::Engine)) {
        if (entry.kind == OffsetEntry::Kind::Class)
            inTexture = entry.name == "Engine.Texture";
        else if (inTexture && test::expectedPropertyKind("Texture", entry.name) == "bool")
            table.emplace_back(entry.name);
    }
    std::vector<std::string> linked;
    bool started = false;
    for (const UProperty* property : findClass("Engine.Texture")->properties) {
        started = started || property->name.str() == "bInvisible";
        if (started && property->kind == PropertyKind::Bool)
            linked.push_back(property->name.str());
    }
    ASSERT_FALSE(table.empty());
    EXPECT_EQ(table.front(), "bInvisible");
    EXPECT_EQ(linked, table);
}

TEST_F(GameDataStartup, TheClassesOfANewMapAndOfTheClassCacheResolve) {
    for (const char* name : {"Engine.LevelInfo", "Engine.Brush", "Engine.PlayerStart", "Halvan.HalvanLevelInfo",
                             "Engine.InterpolationPoint", "Engine.Camera", "Engine.Viewport"})
        EXPECT_NE(findClass(name), nullptr) << name;
    EXPECT_TRUE(findClass("Halvan.HalvanLevelInfo")->isChildOf(findClass("Engine.Info")));
    EXPECT_TRUE(findClass("Engine.PlayerStart")->isChildOf(findClass("Engine.NavigationPoint")));
}

// A zone's default speed of sound keeps the reverb of a room a few hundred units wide below the delay cap:
// an echo off a wall 500 units away comes after 500 / speed s, under 255 ms.
TEST_F(GameDataStartup, TheDefaultSpeedOfSoundLeavesRoomEchoesUnsaturated) {
    for (const char* name : {"Engine.ZoneInfo", "Engine.LevelInfo"}) {
        UClass* cls = findClass(name);
        ASSERT_NE(cls, nullptr) << name;
        ASSERT_NE(cls->defaultObject, nullptr) << name;
        const uint8_t* value = cls->defaultObject->propertyValue(Name("SpeedOfSound"));
        ASSERT_NE(value, nullptr) << name;
        float speed = 0.0f;
        std::memcpy(&speed, value, sizeof speed);
        EXPECT_LT(500.0f / speed * 1000.0f, 255.0f) << name;
    }
}

// A ZoneInfo placed as it comes, and the LevelInfo that stands for the space no ZoneInfo claims, give the
// physics the values it takes where no zone is known.
TEST_F(GameDataStartup, AZoneAsPlacedHasThePhysicsOfNoZone) {
    for (const char* name : {"Engine.ZoneInfo", "Engine.LevelInfo"}) {
        UClass* cls = findClass(name);
        ASSERT_NE(cls, nullptr) << name;
        const UObject* zone = cls->defaultObject.get();
        ASSERT_NE(zone, nullptr) << name;
        const Vector gravity = physics::gravity(zone);
        EXPECT_EQ(gravity.x, physics::defaultGravity.x) << name;
        EXPECT_EQ(gravity.y, physics::defaultGravity.y) << name;
        EXPECT_EQ(gravity.z, physics::defaultGravity.z) << name;
        EXPECT_EQ(physics::groundFriction(zone), physics::defaultGroundFriction) << name;
        EXPECT_EQ(physics::fluidFriction(zone), physics::defaultFluidFriction) << name;
        EXPECT_EQ(physics::terminalVelocity(zone), physics::defaultTerminalVelocity) << name;
    }
}

// Every system native is declared by Core: a numbered one final and with its number, a named one by its
// class and name.
TEST_F(GameDataStartup, CoreDeclaresEverySystemNative) {
    std::map<int32_t, const UFunction*> numbered;
    std::map<std::string, const UFunction*> named;
    for (const char* owner : {"Core.Object", "Core.Commandlet"}) {
        UClass* cls = findClass(owner);
        ASSERT_NE(cls, nullptr) << owner;
        for (UField* field : cls->loadChildFields()) {
            auto* function = dynamic_cast<UFunction*>(field);
            if (!function)
                continue;
            if (function->nativeIndex != 0)
                numbered[function->nativeIndex] = function;
            else
                named[cls->name.str() + "." + function->name.str()] = function;
        }
    }
    size_t count = 0;
    for (auto family : {vm::operatorNatives(), vm::floatNatives(), vm::stringNatives(), vm::vectorNatives(),
                        vm::objectNatives()}) {
        for (const vm::NumberedNative& native : family) {
            ++count;
            auto found = numbered.find(native.number);
            ASSERT_NE(found, numbered.end()) << "native " << native.number;
            EXPECT_TRUE(found->second->functionFlags & 0x1) << "native " << native.number << " is not final";
            EXPECT_TRUE(found->second->functionFlags & 0x400) << "native " << native.number;
        }
    }
    EXPECT_EQ(numbered.size(), count) << "a number Core declares that no native has";
    for (auto family : {vm::vectorNamedNatives(), vm::objectNamedNatives()})
        for (const vm::NamedNative& native : family)
            EXPECT_TRUE(named.contains(std::string(native.className) + "." + native.functionName))
                << native.className << "." << native.functionName;

    // The second operand of && and || is skipped when the first decides.
    for (int32_t number : {130, 132}) {
        std::vector<const UProperty*> parameters;
        for (UField* field : numbered.at(number)->loadChildFields())
            if (auto* property = dynamic_cast<UProperty*>(field))
                parameters.push_back(property);
        ASSERT_GE(parameters.size(), 2u) << number;
        EXPECT_FALSE(parameters[0]->propertyFlags & 0x200) << number;
        EXPECT_TRUE(parameters[1]->propertyFlags & 0x200) << number;
    }
}

} // namespace
} // namespace hv
