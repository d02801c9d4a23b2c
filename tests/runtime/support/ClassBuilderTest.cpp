/*
 * Checks the helpers that lay out script classes and structs for other tests. The first test
 * declares properties, a struct, a function and a state on one class, builds it, and compares
 * offsets, sizes, lookups and declaration order with fixed numbers. The second puts a single
 * struct value in a holder and reaches its members by name.
 */
#include "support/ClassBuilder.h"

#include "package/NativeFactories.h"
#include "package/ObjectSystem.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using K = PropertyKind;

// The example of the helper's own documentation, checked.
TEST(ClassBuilder, DocumentedExampleBuildsWhatItSays) {
    UClass* object = test::makeObjectClass();
    EXPECT_EQ(object->pathName(), "Core.Object");
    EXPECT_EQ(object->size, 32);
    EXPECT_EQ(objectSystem().objectFlagsProperty->offset, 24);

    test::ClassBuilder actor("Actor", object);
    actor.intProperty("Health").strProperty("Tag").dim(4).boolProperty("bHidden");
    UStruct* vec = actor.structType("Vector").floatProperty("X").floatProperty("Y").build();
    actor.structProperty("Location", vec);
    UFunction* add = actor.function("Add")
                         .param(K::Int, "A")
                         .param(K::Int, "B")
                         .returns(K::Int)
                         .code({0x04, 0x0B})
                         .build();
    UFunction* tick = actor.state("Idle").function("Tick").build();
    UClass* actorClass = actor.build();
    // Written after build, which is what supplies the default object.
    test::valueOf<int32_t>(actorClass->defaultObject.get(), "Health") = 100;

    EXPECT_EQ(actorClass->outer, object->outer);
    // Health starts where the parent's 32 bytes end. Tag is aligned to 40 and holds 4 strings of
    // 32 bytes, up to 168; bHidden takes 4 bytes, which puts Location at 172. Its two floats end
    // at 180, rounded up to 184.
    EXPECT_EQ(actorClass->findProperty(Name("Health"))->offset, 32);
    EXPECT_EQ(actorClass->findProperty(Name("Tag"))->arrayDim, 4);
    EXPECT_EQ(actorClass->findProperty(Name("Location"))->offset, 172);
    EXPECT_EQ(actorClass->size, 184);
    EXPECT_EQ(actorClass->findFunction(Name("Add")), add);
    EXPECT_EQ(add->code, (std::vector<uint8_t>{0x04, 0x0B}));
    EXPECT_EQ(add->parameters.size(), 2u);
    EXPECT_EQ(actorClass->findState(Name("Idle"))->findFunction(Name("Tick")), tick);
    EXPECT_EQ(tick->outer, actorClass->findState(Name("Idle")));

    // Declarations are chained in the order they were added.
    std::vector<std::string> order;
    // Add's parameters and the state's Tick are missing from this list, because they belong to
    // their own owners.
    for (UField* f : actorClass->childFields())
        order.push_back(f->name.str());
    EXPECT_EQ(order,
              (std::vector<std::string>{"Health", "Tag", "bHidden", "Vector", "Location", "Add", "Idle"}));
}

TEST(ClassBuilder, StructValueHoldsOneInitialisedValue) {
    UStruct* s = test::StructBuilder("Pair").strProperty("Key").intProperty("Value").build();
    test::StructValue value(s);
    EXPECT_TRUE(value.at<ScriptString>("Key").empty());
    value.at<ScriptString>("Key") = "freed with the holder, long enough to allocate";
    value.at<int32_t>("Value") = 3;
    // The string before it takes 32 bytes.
    EXPECT_EQ(value.address("Value"), value.data() + 32);
    EXPECT_THROW(value.address("Missing"), std::logic_error);
}

} // namespace
} // namespace hv
