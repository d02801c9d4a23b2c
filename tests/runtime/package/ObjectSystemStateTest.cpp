/*
 * Tests the state and helpers that objects share without any package file: the object list with
 * its deletion marks, editor mode, the native factories and the built-in properties. Classes and
 * objects are built in memory. Factories are registered by class name, and constructNativeObject
 * then walks from a class up through its parents to find one.
 */
#include "core/UClass.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "package/PropertyBlock.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <typeinfo>

namespace hv {
namespace {

TEST(ObjectSystemState, ADeletedObjectKeepsItsPlaceAndEachMarkCounts) {
    auto* kept = test::makeObject("Kept");
    auto* doomed = test::makeObject("Doomed");
    uint64_t before = deletionGeneration();
    markObjectDeleted(doomed);
    markObjectDeleted(doomed);
    markObjectDeleted(nullptr);
    // Two marks on the same object count twice and the null one does not count, hence + 2.
    EXPECT_EQ(deletionGeneration(), before + 2);
    EXPECT_EQ(doomed->pendingKill, 1);
    EXPECT_EQ(kept->pendingKill, 0);
    EXPECT_EQ(allObjects().at(doomed->objectIndex), doomed);
    // Slot 0 stays empty, so objectIndex 0 can mean an object that is not in the list.
    EXPECT_EQ(allObjects().at(0), nullptr);
}

TEST(ObjectSystemState, EditorModeStartsOff) {
    EXPECT_FALSE(isEditorMode());
    setEditorMode(true);
    EXPECT_TRUE(isEditorMode());
    setEditorMode(false);
    EXPECT_FALSE(isEditorMode());
}

struct StateNativeTexture : UObject {};
struct OtherTexture : UObject {};

TEST(ObjectSystemState, NativeObjectsComeFromTheNearestFactoryUpTheChain) {
    registerFactory(Name("Texture"), [] { return std::make_unique<StateNativeTexture>(); });
    UClass* texture = test::ClassBuilder("Texture").build();
    UClass* scripted = test::ClassBuilder("ScriptedTexture", texture).build();
    UClass* derived = test::ClassBuilder("DerivedTexture", scripted).build();
    UClass* plain = test::ClassBuilder("Plain").build();

    // The walk goes DerivedTexture, ScriptedTexture, Texture, and only the last has a factory.
    // Plain finds none on its way up and gets a bare UObject.
    std::unique_ptr<UObject> made = constructNativeObject(derived);
    EXPECT_EQ(typeid(*made), typeid(StateNativeTexture));
    EXPECT_EQ(made->objectIndex, 0u); // not registered
    std::unique_ptr<UObject> bare = constructNativeObject(plain);
    EXPECT_EQ(typeid(*bare), typeid(UObject));
}

TEST(ObjectSystemState, ALaterFactoryReplacesAndDestroysTheEarlierOne) {
    auto token = std::make_shared<int>(0);
    registerFactory(Name("Texture"), [token] { return std::make_unique<StateNativeTexture>(); });
    // One reference is the local token, the other the copy held by the stored factory. Dropping to
    // 1 below shows that the replaced factory was destroyed.
    EXPECT_EQ(token.use_count(), 2);
    registerFactory(Name("Texture"), [] { return std::make_unique<OtherTexture>(); });
    EXPECT_EQ(token.use_count(), 1);
    UClass* texture = test::ClassBuilder("Texture").build();
    std::unique_ptr<UObject> made = constructNativeObject(texture);
    EXPECT_EQ(typeid(*made), typeid(OtherTexture));

    UClass* broken = test::ClassBuilder("Broken").build();
    // An empty function still counts as registered: it is called and throws, with no fallback to a
    // bare UObject.
    registerFactory(Name("Broken"), NativeFactory());
    EXPECT_THROW(constructNativeObject(broken), std::bad_function_call);
}

TEST(ObjectSystemState, BuiltinPropertiesMirrorTheObjectsOwnFields) {
    UClass* objectClass = test::makeObjectClass();
    UObject* outer = test::makeObject("Outer");
    UObject* object = test::makeObject("Mirror", outer, objectClass);
    object->objectFlags = 0x4005;
    object->allocatePropertyBlock(objectClass->size);
    syncBuiltinProperties(*object);

    uint32_t name = 0, flags = 0;
    UClass* cls = nullptr;
    UObject* storedOuter = nullptr;
    // Fixed offsets in the block: name index at 0, class at 8, outer at 16 and flags at 24. The
    // fields are copied out because the block is plain bytes.
    std::memcpy(&name, object->propertyBlock + 0, 4);
    std::memcpy(&cls, object->propertyBlock + 8, sizeof cls);
    std::memcpy(&storedOuter, object->propertyBlock + 16, sizeof storedOuter);
    std::memcpy(&flags, object->propertyBlock + 24, 4);
    EXPECT_EQ(name, Name("Mirror").index());
    EXPECT_EQ(cls, objectClass);
    EXPECT_EQ(storedOuter, outer);
    EXPECT_EQ(flags, 0x4005u);
}

} // namespace
} // namespace hv
