// Chains read from packages can loop or share links; every walk over them has to end and every value
// operation has to stay inside its value.
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hv {
namespace {

using test::ClassBuilder;
using test::makeObject;
using test::makeProperty;
using test::StructBuilder;
using test::StructValue;
using K = PropertyKind;

TEST(MalformedChains, LoopingSuperClassesEndEveryWalk) {
    UClass* a = ClassBuilder("LoopA").intProperty("X").get();
    UClass* b = ClassBuilder("LoopB", a).strProperty("Y").get();
    // Closes the loop LoopA, LoopB, LoopA. Both classes were taken with get(), so binding happens
    // only at the explicit bind() below, with the loop in place.
    a->superField = b;
    UClass* unrelated = ClassBuilder("Unrelated").get();
    UObject* object = makeObject("O", nullptr, a);

    EXPECT_TRUE(object->isA(b));
    // A negative answer is the hard case: no match ever stops the walk, so it has to notice the
    // loop by itself.
    EXPECT_FALSE(object->isA(unrelated));
    EXPECT_FALSE(object->isA(Name("Unrelated")));
    EXPECT_TRUE(a->isChildOf(b));
    EXPECT_FALSE(a->isChildOf(unrelated));
    // The exact count is left open; the bound only shows that the walk stopped.
    EXPECT_LE(a->collectProperties().size(), 128u);

    // Binding LoopA has to bind LoopB as well, since its default object is checked without a bind
    // of its own.
    a->bind();
    ASSERT_NE(a->defaultObject, nullptr);
    ASSERT_NE(b->defaultObject, nullptr);
    for (UClass* c : {a, b}) {
        // Whatever the loop gave, each class's layout fits its own default object.
        for (UProperty* p : c->properties)
            EXPECT_LE(p->offset + p->totalSize().first, c->defaultObject->propertyBlockSize);
    }

    UClass* self = ClassBuilder("SelfSuper").intProperty("Z").get();
    self->superField = self;
    self->bind();
    EXPECT_NE(self->defaultObject, nullptr);
    // The class is its own parent here, and Z must not be taken over a second time as an inherited
    // property.
    EXPECT_EQ(self->properties.size(), 1u);
}

TEST(MalformedChains, LoopingParentStatesEndBinding) {
    ClassBuilder owner("StateLoop");
    test::StateBuilder first = owner.state("First");
    first.function("OnFirst");
    test::StateBuilder second = owner.state("Second", first.get());
    second.function("OnSecond");
    // Makes the two states each other's parent before the owner is built, so binding has to cope
    // with the loop and still let each state find the other's function.
    first.get()->superField = second.get();
    owner.build();
    EXPECT_NE(first.get()->findFunction(Name("OnSecond")), nullptr);
    EXPECT_NE(second.get()->findFunction(Name("OnFirst")), nullptr);
}

TEST(MalformedChains, ChildrenChainThatLoopsIsWalkedOnce) {
    StructBuilder builder("LoopingChildren");
    builder.intProperty("A").strProperty("B");
    UStruct* s = builder.get();
    // The last property links back to the first. Walked once, A takes bytes 0 to 4 and B, aligned
    // to 8, takes 8 to 40, which gives the size of 40 below.
    builder.lastProperty()->next = s->children;
    s->link();
    EXPECT_EQ(s->properties.size(), 2u);
    EXPECT_EQ(s->size, 40);
    EXPECT_EQ(s->collectProperties().size(), 2u);
}

TEST(MalformedChains, ChildrenChainsListEachFieldOnceUpToTheFirstRepeat) {
    struct Case {
        const char* what;
        int loopsBackTo; // index of the field the last one links to; -1: the chain ends
    };
    const Case cases[] = {
        {"no loop", -1}, {"back to the first", 0}, {"into the middle", 2}, {"last to itself", 4}};
    for (const Case& c : cases) {
        // Adding 1 turns -1, 0, 2 and 4 into 0, 1, 3 and 5, so each struct gets a name of its own.
        StructBuilder builder("Chain" + std::to_string(c.loopsBackTo + 1));
        std::vector<UField*> fields;
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            builder.intProperty(name);
            fields.push_back(builder.lastProperty());
        }
        if (c.loopsBackTo >= 0)
            fields.back()->next = fields[static_cast<size_t>(c.loopsBackTo)];
        UStruct* s = builder.get();
        // The expected list was collected while building and does not follow the links. With the
        // last field linked to C, the walk still gives A to E once each.
        EXPECT_EQ(s->childFields(), fields) << c.what;
        const std::vector<UProperty*> properties = s->collectProperties();
        EXPECT_EQ(std::vector<UField*>(properties.begin(), properties.end()), fields) << c.what;
    }
}

TEST(MalformedChains, StructThatContainsItselfHasNoValueForThatMember) {
    StructBuilder builder("Recursive");
    UStruct* s = builder.get();
    // The member's type is the struct being built, so its size would depend on itself.
    builder.strProperty("Text").structProperty("Self", s);
    s->link();
    UProperty* self = s->findProperty(Name("Self"));
    // Linking clears the type of such a member, which then takes no space: only the 32 bytes of
    // Text remain.
    EXPECT_EQ(self->structType, nullptr);
    EXPECT_EQ(s->size, 32);

    // Two structs that contain each other: the inner one cannot hold the outer one.
    StructBuilder first("First");
    StructBuilder second("Second");
    first.strProperty("A").structProperty("B", second.get());
    second.structProperty("C", first.get()).strProperty("D");
    // Linking First also lays out Second, which is never built by itself. C would need First,
    // which is not finished, so it loses its type and Second is just D with 32 bytes. First is A
    // plus B, 32 + 32 = 64.
    first.build();
    EXPECT_EQ(second.get()->findProperty(Name("C"))->structType, nullptr);
    EXPECT_EQ(second.get()->size, 32);
    EXPECT_EQ(first.get()->size, 64);
    StructValue x(first.get()), y(first.get());
    x.at<ScriptString>("A") = "a value long enough to be allocated on its own";
    // The destination comes first. Both structs still have to copy and compare properly after the
    // member was dropped.
    first.get()->copyStruct(y.data(), x.data());
    EXPECT_TRUE(first.get()->identicalStruct(x.data(), y.data()));
}

TEST(MalformedChains, FixedArrayWhoseInnerLoopsHasNoValue) {
    UProperty* loop = makeProperty(K::FixedArray);
    // The array is its own element type, so 4 times the element size has no answer. Size 0 and
    // alignment 1 let a struct hold it without moving the next member.
    loop->inner = loop;
    loop->count = 4;
    EXPECT_EQ(loop->elementSize(), 0);
    EXPECT_EQ(loop->alignment(), 1);
    EXPECT_FALSE(loop->needsDestruction());
    UStruct* s = StructBuilder("HoldsLoop").add(loop).intProperty("After").build();
    EXPECT_EQ(s->findProperty(Name("After"))->offset, 0);
}

TEST(MalformedChains, PropertyInTwoStructsKeepsItsFirstLayout) {
    StructBuilder first("FirstOwner");
    first.intProperty("A").strProperty("Shared");
    UProperty* shared = first.lastProperty();
    StructBuilder second("SecondOwner");
    second.strProperty("X").dim(3);
    // Second's chain now runs from X into a property that belongs to First.
    second.lastProperty()->next = shared;
    // The order matters: First is built before Second and so fixes the offset of Shared at 8,
    // after A and padding.
    first.build();
    second.build();
    EXPECT_EQ(shared->offset, 8);
    // Second keeps only X, with 3 * 32 = 96 bytes. Laying out Shared again would move its offset
    // and break access to values of First.
    EXPECT_EQ(second.get()->properties.size(), 1u);
    EXPECT_EQ(second.get()->size, 96);
}

TEST(MalformedChains, LoopingOutersEndNamingWalks) {
    UObject* a = makeObject("A");
    UObject* b = makeObject("B", a);
    // Each object is now the other's outer, so no outermost object exists. The tests ask only that
    // both walks end with some result.
    a->outer = b;
    EXPECT_FALSE(a->pathName().empty());
    EXPECT_NE(a->outermost(), nullptr);
}

TEST(MalformedChains, AbsurdSizesSaturateAndAreNeverAllocated) {
    UProperty* element = makeProperty(K::Str);
    UProperty* level1 = makeProperty(K::FixedArray);
    level1->inner = element;
    // This count times 32 bytes already exceeds a 32-bit size, and dim() below multiplies it
    // again. The size has to stop at maxValueSize instead of wrapping to a small number, and After
    // must not push it further.
    level1->count = 0x7FFFFFFF;
    UStruct* s = StructBuilder("Huge").add(level1).dim(0x7FFFFFFF).intProperty("After").build();
    EXPECT_EQ(s->size, maxValueSize);
    UClass* cls = ClassBuilder("HugeClass").structProperty("H", s).get();
    EXPECT_THROW(cls->bind(), std::bad_alloc);
}

// A stored element count is any 32-bit number. A class of 300000 ints (1.2 MB, far inside the 32-bit
// range) gets no block; one that fits below a megabyte gets its block whole.
TEST(MalformedChains, AClassBlockPastAMegabyteIsNeverAllocated) {
    // get() leaves the class unbound, so the exception is raised inside the check below; build()
    // binds at once, as FitsClass shows.
    UClass* big = ClassBuilder("MegaClass").intProperty("Values").dim(300000).get();
    EXPECT_THROW(big->bind(), std::bad_alloc);
    // A refused class keeps a null default object and not a partly made one.
    EXPECT_EQ(big->defaultObject, nullptr);
    UClass* fits = ClassBuilder("FitsClass").intProperty("Values").dim(200000).build();
    ASSERT_NE(fits->defaultObject, nullptr);
    // 200000 * 4 bytes for Values alone. The block then has to cover the full class size.
    EXPECT_GE(fits->size, 800000);
    EXPECT_EQ(fits->defaultObject->propertyBlockSize, fits->size);
}

} // namespace
} // namespace hv
