/*
 * Checks what an object offers by itself: its state when constructed, names built along the outer
 * chain, class tests, and the block that holds its property values. The classes come from
 * ClassBuilder, which also lays out their properties, so the expected offsets follow from the
 * order in which properties are added. A block belongs to its object: it is allocated, initialised
 * by the class, and freed with the object.
 */
#include "core/UObject.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::ClassBuilder;
using test::makeObject;

TEST(UObject, ConstructedState) {
    UObject object;
    EXPECT_TRUE(object.name.isNone());
    EXPECT_EQ(object.objectClass, nullptr);
    EXPECT_EQ(object.outer, nullptr);
    EXPECT_EQ(object.propertyBlock, nullptr);
    EXPECT_EQ(object.linker, nullptr);
    EXPECT_EQ(object.stateFrame, nullptr);
    EXPECT_EQ(object.objectFlags, 0u);
    EXPECT_EQ(object.objectIndex, 0u);
    EXPECT_EQ(object.exportIndex, 0);
    // Unlike the other fields checked here, loaded does not start empty or at zero.
    EXPECT_EQ(object.loaded, 1);
    EXPECT_EQ(object.pendingKill, 0);
    EXPECT_EQ(object.inSingular, 0);
}

TEST(UObject, NamesAndPaths) {
    UObject* package = test::package("Engine");
    UClass* actor = ClassBuilder("Actor", nullptr, package).get();
    UObject* group = makeObject("Group", package);
    UObject* thing = makeObject("Thing", group, actor);

    EXPECT_EQ(package->pathName(), "Engine");
    EXPECT_EQ(package->outermost(), package);
    // The full name is the class name, a space and the path. A package made here has no class, so
    // None takes that place.
    EXPECT_EQ(package->fullName(), "None Engine");
    EXPECT_EQ(actor->pathName(), "Engine.Actor");
    EXPECT_EQ(thing->pathName(), "Engine.Group.Thing");
    EXPECT_EQ(thing->fullName(), "Actor Engine.Group.Thing");
    EXPECT_EQ(thing->outermost(), package);
}

TEST(UObject, IsAWalksTheClassChain) {
    UClass* root = ClassBuilder("Root").build();
    UClass* middle = ClassBuilder("Middle", root).build();
    UClass* leaf = ClassBuilder("Leaf", middle).build();
    UClass* other = ClassBuilder("Other", root).build();
    UObject* object = makeObject("O", nullptr, leaf);

    EXPECT_TRUE(object->isA(leaf));
    EXPECT_TRUE(object->isA(root));
    EXPECT_FALSE(object->isA(other));
    // The class was made as "Middle", so the lookup by name ignores case.
    EXPECT_TRUE(object->isA(Name("MIDDLE")));
    EXPECT_FALSE(object->isA(Name("Other")));
    // Without a class both forms answer false and must not follow the null pointer.
    UObject classless;
    EXPECT_FALSE(classless.isA(root));
    EXPECT_FALSE(classless.isA(Name("Root")));
}

TEST(UObject, PropertyValueFindsElementsInTheBlock) {
    // Health takes bytes 0 to 3. Tags is aligned to 8 and holds three strings of 32 bytes, so it
    // ends at 104, where the derived class puts Mood.
    UClass* base = ClassBuilder("ValueBase").intProperty("Health").strProperty("Tags").dim(3).build();
    UClass* derived = ClassBuilder("ValueDerived", base).byteProperty("Mood").build();
    UObject* object = derived->defaultObject.get();
    uint8_t* block = object->propertyBlock;

    EXPECT_EQ(object->propertyValue(Name("Health")), block + 0);
    // Element 2 lies two strings of 32 bytes past the start of Tags.
    EXPECT_EQ(object->propertyValue(Name("Tags"), 2), block + 8 + 64);
    EXPECT_EQ(object->propertyValue(Name("Mood")), block + 104);
    // With three elements the valid indices are 0 to 2. An index outside them gives null, not an
    // address in a neighbouring property.
    EXPECT_EQ(object->propertyValue(Name("Tags"), 3), nullptr);
    EXPECT_EQ(object->propertyValue(Name("Tags"), -1), nullptr);
    EXPECT_EQ(object->propertyValue(Name("Missing")), nullptr);

    // The class knows Health, but this object was never given a block to hold it.
    UObject* withoutBlock = makeObject("Bare", nullptr, derived);
    EXPECT_EQ(withoutBlock->propertyValue(Name("Health")), nullptr);
}

TEST(UObject, DestructionFreesTheValuesOfTheBlock) {
    UClass* cls = ClassBuilder("Owner").intProperty("N").strProperty("Text").dim(2).build();
    // Owned by the test itself, so that the destructor runs at a known point.
    auto object = std::make_unique<UObject>();
    object->objectClass = cls;
    // The order matters: the block must exist before the class initialises it, and the strings
    // must be constructed before one is assigned. The class has to be set as well, since it tells
    // the destructor which values to free.
    object->allocatePropertyBlock(cls->size);
    cls->initStruct(object->propertyBlock);
    test::valueOf<ScriptString>(object.get(), "Text", 1) = "a text long enough to need its own allocation";
    object->stateFrame = std::make_unique<StateFrame>();
    object.reset(); // the leak checker reports the string if it is not freed
}

TEST(UObject, PropertyBlockTakesAtLeastOneByteAndIsBounded) {
    UObject object;
    // A class without properties has size 0 and still gets a block whose address is not null.
    object.allocatePropertyBlock(0);
    EXPECT_EQ(object.propertyBlockSize, 1);
    EXPECT_THROW(object.allocatePropertyBlock(maxValueSize), std::bad_alloc);
    // The refused request also leaves no pointer to the earlier one-byte block.
    EXPECT_EQ(object.propertyBlock, nullptr);
}

} // namespace
} // namespace hv
