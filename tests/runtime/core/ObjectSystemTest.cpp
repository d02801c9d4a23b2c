/*
 * Checks that registered objects get indices counted from 1, with slot 0 of the object list held
 * by null, and that writing the built-in properties leaves alone a block that has no room for
 * them.
 */
#include "package/ObjectSystem.h"
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ExportObjects.h"
#include "package/NativeFactories.h"
#include "package/PropertyBlock.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

TEST(ObjectSystem, FirstRegisteredObjectGetsIndexOne) {
    // The exact indices below hold only when nothing has been registered before.
    ASSERT_TRUE(allObjects().empty());
    UObject first, second;
    registerObject(&first);
    registerObject(&second);
    EXPECT_EQ(first.objectIndex, 1u);
    EXPECT_EQ(second.objectIndex, 2u);
    ASSERT_EQ(allObjects().size(), 3u);
    EXPECT_EQ(allObjects()[0], nullptr);
    EXPECT_EQ(allObjects()[2], &second);
    objectSystem().objects.clear(); // the objects live on this stack frame only
}

TEST(ObjectSystem, BuiltinPropertiesAreWrittenOnlyWhenTheBlockHoldsThem) {
    test::makeObjectClass();
    UClass* tiny = test::ClassBuilder("Tiny").byteProperty("B").build();
    ASSERT_EQ(tiny->size, 1);
    UObject* object = tiny->defaultObject.get();
    // The block is this one byte, so it must keep its marker.
    object->propertyBlock[0] = 0x77;
    syncBuiltinProperties(*object);
    EXPECT_EQ(object->propertyBlock[0], 0x77);
}

} // namespace
} // namespace hv
