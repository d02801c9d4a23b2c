#include "core/ScriptValues.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/resources/ResourceFactories.h"
#include "package/resources/UTexture.h"
#include "vm/offsets/ClassOffsetResolver.h"
#include "vm/offsets/OffsetBinding.h"
#include "vm/offsets/Offsets.h"

#include "support/ClassBuilder.h"
#include "support/ScriptClasses.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace hv {
namespace {

using Kind = OffsetEntry::Kind;

void bindAll(OffsetResolver& resolver) {
    bindEngineOffsets(resolver);
    bindFireOffsets(resolver);
    bindExtensionOffsets(resolver);
    bindRidAruOffsets(resolver);
    bindGameOffsets(resolver);
}

TEST(ClassOffsetBinding, BindsByClassAndPropertyNameAgainstLoadedClasses) {
    // Core.Object holds Name at 0, Class at 8, Outer at 16 and ObjectFlags at 24: 32 bytes. Test.Base
    // adds Health at 32 and Speed at 36; Test.Derived adds Armor at 40.
    UClass* base = test::ClassBuilder("Base", test::makeObjectClass(), test::package("Test"))
                       .intProperty("Health")
                       .floatProperty("Speed")
                       .build();
    test::ClassBuilder("Derived", base).intProperty("Armor").build();

    std::uint64_t health = unboundOffset, armor = unboundOffset, shield = unboundOffset, ammo = unboundOffset,
                  absentHealth = unboundOffset, speed = unboundOffset;
    const OffsetEntry table[] = {
        {Kind::Class, "Test.Derived", nullptr},    {Kind::Required, "Health", &health},
        {Kind::Required, "Armor", &armor},         {Kind::Optional, "Shield", &shield},
        {Kind::Required, "Ammo", &ammo},           {Kind::Class, "Test.Absent", nullptr},
        {Kind::Required, "Health", &absentHealth}, {Kind::Class, "Test.Base", nullptr},
        {Kind::Required, "Speed", &speed},
    };
    ClassOffsetResolver resolver;
    test::StderrCapture capture;

    bindOffsetTable(table, resolver);

    EXPECT_EQ(capture.text(), "missing property Test.Derived.Ammo\nmissing class Test.Absent\n");
    EXPECT_EQ(health, 32u); // inherited from Test.Base
    EXPECT_EQ(armor, 40u);
    EXPECT_EQ(speed, 36u);
    EXPECT_TRUE(isOffsetBound(health));
    EXPECT_TRUE(isOffsetBound(speed));
    for (const std::uint64_t* unbound : {&shield, &ammo, &absentHealth}) {
        EXPECT_EQ(*unbound, unboundOffset);
        EXPECT_FALSE(isOffsetBound(*unbound));
    }
}

TEST(ClassOffsetBinding, TheScriptClassSetBindsEverySlotSilently) {
    test::buildScriptClasses();
    ClassOffsetResolver resolver;
    test::StderrCapture capture;

    bindAll(resolver);

    EXPECT_EQ(capture.text(), "");
    for (OffsetGroup group : {OffsetGroup::Engine, OffsetGroup::Fire, OffsetGroup::Extension,
                              OffsetGroup::RidAru, OffsetGroup::Game}) {
        for (const OffsetEntry& entry : offsetTable(group)) {
            if (entry.slot) {
                EXPECT_TRUE(isOffsetBound(*entry.slot)) << entry.name;
            }
        }
    }
}

TEST(ClassOffsetBinding, NativeCodeReachesScriptPropertiesThroughTheSlots) {
    registerEngineResources();
    test::buildScriptClasses({"Engine"});
    ClassOffsetResolver resolver;
    bindEngineOffsets(resolver);

    // A pawn's Actor properties lie where the Actor slots say.
    UObject* pawn = test::makeScriptObject("Engine.Pawn", "Pawn0");
    EXPECT_EQ(pawn->propertyValue(Name("Location")), pawn->propertyBlock + offsets::Actor::Location);
    EXPECT_EQ(pawn->propertyValue(Name("Health")), pawn->propertyBlock + offsets::Pawn::Health);
    const UProperty* location = pawn->objectClass->findProperty(Name("Location"));
    EXPECT_EQ(location->structType, test::scriptStruct("Vector"));
    EXPECT_EQ(pawn->objectClass->findProperty(Name("bHidden"))->kind, PropertyKind::Bool);

    // The set's textures are native textures whose script properties the accessors read.
    auto* texture = dynamic_cast<UTexture*>(test::makeScriptObject("Engine.Texture", "Wall"));
    ASSERT_NE(texture, nullptr);
    texture->propertyBlock[offsets::Bitmap::Format] = TextureFormat::DXT1;
    *reinterpret_cast<uint32_t*>(texture->propertyBlock + offsets::Texture::bMasked) = 1;
    EXPECT_EQ(texture->format(), TextureFormat::DXT1);
    EXPECT_TRUE(texture->isMasked());
}

// Nothing bound: every slot is unbound. Reads through one, or past it into a struct or an array, give
// zero although the block starts with the object's name; writes leave every byte as it was.
TEST(ClassOffsetBinding, AnUnboundSlotReadsZeroAndWritesNothing) {
    registerEngineResources();
    test::buildScriptClasses({"Engine"});
    UObject* actor = test::makeScriptObject("Engine.Actor", "Unbound0");
    ASSERT_NE(*reinterpret_cast<const uint32_t*>(actor->propertyBlock), 0u);
    const std::vector<uint8_t> before(actor->propertyBlock, actor->propertyBlock + actor->propertyBlockSize);

    EXPECT_EQ(scriptValueAt<uint64_t>(*actor, offsets::Actor::Region), 0u);
    EXPECT_EQ(scriptValueAt<uint32_t>(*actor, offsets::Actor::Region + 8), 0u);
    EXPECT_EQ(scriptValueAt<uint64_t>(*actor, offsets::Actor::MultiSkins + 7 * sizeof(UObject*)), 0u);
    EXPECT_FALSE(scriptBoolAt(*actor, offsets::Actor::bHidden));
    EXPECT_EQ(scriptValueAt<uint32_t>(*actor, offsets::ConEvent::Label), 0u);

    setScriptValueAt<UObject*>(*actor, offsets::Actor::Region, nullptr);
    setScriptValueAt<int32_t>(*actor, offsets::Actor::Region + 8, -1);
    setScriptValueAt<uint8_t>(*actor, offsets::Actor::Region + 12, 9);
    setScriptValueAt(*actor, offsets::Actor::Location, std::array<float, 3>{1, 2, 3});
    setScriptValueAt<UObject*>(*actor, offsets::Actor::MultiSkins + 7 * sizeof(UObject*), actor);
    setScriptValueAt<uint32_t>(*actor, offsets::ConEvent::Label, 5);
    EXPECT_EQ(std::vector<uint8_t>(actor->propertyBlock, actor->propertyBlock + actor->propertyBlockSize),
              before);
}

} // namespace
} // namespace hv
