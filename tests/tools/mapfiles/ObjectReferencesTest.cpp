// Which object pointers of a property block the map writer's walk reaches.
#include "core/UClass.h"
#include "core/UProperty.h"
#include "package/ObjectReferences.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace hv {
namespace {

// Each slot that is filled gets its own target, so the order of the visited list shows exactly
// which slots the walk entered. A flags call applies to the property added just before it, so
// 0x1000 falls on Native and 0x2000 on Transient.
TEST(ObjectReferences, ObjectAndClassValuesStructsEnteredStoredOnly) {
    UClass* object = test::makeObjectClass();
    test::StructBuilder holderBuilder("Holder", test::package("Test"));
    holderBuilder.intProperty("Count").objectProperty("Inside").dim(2);
    UStruct* holder = holderBuilder.build();
    test::ClassBuilder builder("Thing", object);
    builder.objectProperty("First")
        .objectProperty("Native")
        .flags(0x1000)
        .objectProperty("Transient")
        .flags(0x2000)
        .classProperty("Kind")
        .structProperty("Nested", holder)
        .arrayProperty("List", test::makeProperty(PropertyKind::Object))
        .fixedArrayProperty("Fixed", test::makeProperty(PropertyKind::Object), 2)
        .objectProperty("Pair")
        .dim(2);
    UClass* thing = builder.build();
    UObject* targets[9];
    for (UObject*& target : targets)
        target = test::makeObject<UObject>("Target");

    // The block starts zeroed, so any reference not set below reads as null.
    std::vector<uint8_t> block(static_cast<size_t>(thing->size));
    // ASSERT_NE returns from the lambda only, so a misspelled property name is reported and the
    // test goes on without that value.
    auto set = [&](const char* property, int32_t index, UObject* value) {
        const UProperty* p = thing->findProperty(Name(property));
        ASSERT_NE(p, nullptr) << property;
        std::memcpy(block.data() + p->offset + index * p->elementSize(), &value, sizeof value);
    };
    set("First", 0, targets[0]);
    set("Native", 0, targets[1]);
    set("Transient", 0, targets[2]);
    set("Kind", 0, object);
    const UProperty* nested = thing->findProperty(Name("Nested"));
    const UProperty* inside = holder->findProperty(Name("Inside"));
    // Inside has two elements of 8 bytes each within the struct, so its targets sit at the offset
    // of Nested plus the offset of Inside, plus 0 or 8.
    for (int i = 0; i < 2; ++i) {
        UObject* value = targets[3 + i];
        std::memcpy(block.data() + nested->offset + inside->offset + i * 8, &value, sizeof value);
    }
    // The fixed array holds its elements inside the block. The first one is filled so that a walk
    // entering the array would show targets[5].
    const UProperty* fixed = thing->findProperty(Name("Fixed"));
    std::memcpy(block.data() + fixed->offset, &targets[5], sizeof(UObject*));
    set("Pair", 1, targets[6]);

    std::vector<UObject*> seen;
    mapwriter::forEachObjectReference(thing, block.data(), [&](UObject* target) { seen.push_back(target); });
    // The built-in Name, Class, Outer and ObjectFlags come first: Class and Outer are references.
    const std::vector<UObject*> expected{nullptr,     nullptr,     targets[0], object,
                                         targets[3], targets[4], nullptr,    targets[6]};
    // Null references are reported too: the null before targets[6] is Pair element 0. The values
    // of Native, Transient and Fixed are absent.
    EXPECT_EQ(seen, expected);

    // A null class or a null block ends the walk before any call.
    seen.clear();
    mapwriter::forEachObjectReference(nullptr, block.data(), [&](UObject* target) { seen.push_back(target); });
    mapwriter::forEachObjectReference(thing, nullptr, [&](UObject* target) { seen.push_back(target); });
    EXPECT_TRUE(seen.empty());
}

} // namespace
} // namespace hv
