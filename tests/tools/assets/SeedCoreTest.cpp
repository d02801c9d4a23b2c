// The Core the seed program writes: a fresh process bootstraps from it and finds Object as the test
// support lays it out in memory.
#include "SeededRoot.h"

#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ClassLookup.h"
#include "package/ObjectLookup.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "vm/startup/Runtime.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

// The root must exist before initRuntime, because its constructor copies the seed Core into place,
// and it stays alive until the test ends.
TEST(SeedCore, CoreBootstrapsFromTheSeedAndObjectResolves) {
    test::SeededRoot root;
    initRuntime(root.path());

    UClass* object = coreObjectClass();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->pathName(), "Core.Object");
    EXPECT_NE(object->linker, nullptr);
    EXPECT_EQ(findClass("Object"), object);
    EXPECT_EQ(findClass("Core.Object"), object);
    EXPECT_EQ(object->superClass(), nullptr);

    // Each slot is a pointer to an ObjectSystem member, so one loop can check that the runtime's
    // shortcut and the class's property list hold the same UProperty.
    struct Builtin {
        const char* name;
        PropertyKind kind;
        int64_t offset;
        UProperty* ObjectSystem::*slot;
    };
    const Builtin builtins[] = {
        {"Name", PropertyKind::Name, 0, &ObjectSystem::nameProperty},
        {"Class", PropertyKind::Class, 8, &ObjectSystem::classProperty},
        {"Outer", PropertyKind::Object, 16, &ObjectSystem::outerProperty},
        {"ObjectFlags", PropertyKind::Int, 24, &ObjectSystem::objectFlagsProperty},
    };
    // An ASSERT, because the loop below indexes four entries and a shorter list would be read past
    // its end.
    ASSERT_EQ(object->properties.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const UProperty* property = object->properties[i];
        EXPECT_EQ(property->name.str(), builtins[i].name);
        EXPECT_EQ(property->kind, builtins[i].kind) << builtins[i].name;
        EXPECT_EQ(property->offset, builtins[i].offset) << builtins[i].name;
        EXPECT_EQ(objectSystem().*builtins[i].slot, property) << builtins[i].name;
    }
    // ObjectFlags starts at 24 and takes four bytes, so the fields end at 28; the expected size of
    // 32 is that rounded up to a multiple of eight.
    EXPECT_EQ(object->size, 32);

    // Objects made from it get their built-in values.
    UObject* made = newObject(object, findOrCreatePackage(Name("Game")), Name("Made"), 0x4);
    // The reads below use the offsets from the table, 0, 8 and 24, straight on this block, so a
    // null has to stop the test here.
    ASSERT_NE(made->propertyBlock, nullptr);
    EXPECT_EQ(*reinterpret_cast<Name*>(made->propertyBlock), Name("Made"));
    EXPECT_EQ(*reinterpret_cast<UObject**>(made->propertyBlock + 8), object);
    EXPECT_EQ(*reinterpret_cast<int32_t*>(made->propertyBlock + 24), 0x4);
}

} // namespace
} // namespace hv
