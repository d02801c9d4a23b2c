/*
 * Checks the memory layout that linking gives to property blocks: element sizes, alignments,
 * offsets, total sizes and the list of properties that need destruction. Builders describe a
 * struct, class, function or state, their build step lays it out, and the tests compare the result
 * with offsets worked out by hand. The rules build on each other: a property sits at the next
 * multiple of its alignment, a struct's size is rounded up to its largest alignment, and a nested
 * or super struct must be laid out before whatever contains or extends it.
 */
#include "core/UClass.h"
#include "core/UFunction.h"
#include "core/UProperty.h"
#include "core/UState.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace hv {
namespace {

using test::makeProperty;
using test::StructBuilder;
using K = PropertyKind;

TEST(PropertyLayout, ElementSizesAndAlignmentsOfEveryKind) {
    struct Row {
        PropertyKind kind;
        int64_t size;
        int64_t alignment;
        bool destructible;
    };
    const Row rows[] = {
        {K::Byte, 1, 1, false},
        {K::Int, 4, 4, false},
        {K::Bool, 4, 4, false},
        {K::Float, 4, 4, false},
        {K::Object, 8, 8, false},
        {K::Class, 8, 8, false},
        {K::Name, 4, 4, false},
        {K::Str, 32, 8, true},
        {K::String, 32, 8, true},
        {K::Array, 24, 8, true},
        {K::Map, 8, 8, false},
        {K::Pointer, 4, 4, false},
        // Without struct type, without inner property, and an unknown code: nothing at all.
        {K::Struct, 0, 1, false},
        {K::FixedArray, 0, 1, false},
        {static_cast<PropertyKind>(14), 0, 1, false},
    };
    for (const Row& row : rows) {
        UProperty property(row.kind);
        // A dimension above one shows that elementSize() ignores it while totalSize() returns the
        // size of all elements first and of one element second, such as 12 and 4 for Int.
        property.arrayDim = 3;
        SCOPED_TRACE(static_cast<int>(row.kind));
        EXPECT_EQ(property.elementSize(), row.size);
        EXPECT_EQ(property.alignment(), row.alignment);
        EXPECT_EQ(property.totalSize(), std::make_pair(row.size * 3, row.size));
        EXPECT_EQ(property.needsDestruction(), row.destructible);
    }
}

TEST(PropertyLayout, KindsAreChosenByClassNameIgnoringCase) {
    EXPECT_EQ(propertyKindFromClassName("byteproperty"), K::Byte);
    EXPECT_EQ(propertyKindFromClassName("FIXEDARRAYPROPERTY"), K::FixedArray);
    EXPECT_EQ(propertyKindFromClassName("PointerProperty"), K::Pointer);
    EXPECT_EQ(propertyKindFromClassName("StringProperty"), K::String);
    // The bare base name is no kind of its own and gives no value, whereas an unknown kind in the
    // other direction gives an empty name.
    EXPECT_EQ(propertyKindFromClassName("Property"), std::nullopt);
    EXPECT_EQ(propertyKindClassName(K::Str), "StrProperty");
    EXPECT_EQ(propertyKindClassName(static_cast<PropertyKind>(14)), "");
}

struct Member {
    PropertyKind kind;
    int32_t arrayDim = 1;
};

struct LayoutCase {
    const char* what;
    std::vector<Member> members;
    std::vector<int64_t> offsets;
    int64_t size;
    int64_t alignment;
};

TEST(PropertyLayout, OffsetsSizesAndAlignmentOfPlainStructs) {
    // Offsets are rounded up to each member's alignment. In "three strings" the byte ends at 1,
    // the strings start at 8 and take 3 * 32 bytes, giving 104. In "array and map" the array fills
    // 8 to 32, the name ends at 36, the map moves up to 40 and the size is 48. An empty struct has
    // size 0 but alignment 1.
    const LayoutCase cases[] = {
        {"byte after int, then int", {{K::Int}, {K::Byte}, {K::Int}}, {0, 4, 8}, 12, 4},
        {"object after pointer", {{K::Pointer}, {K::Object}}, {0, 8}, 16, 8},
        {"every bool takes 4 bytes", {{K::Bool}, {K::Bool}, {K::Bool}}, {0, 4, 8}, 12, 4},
        {"size rounded to alignment", {{K::Int}, {K::Byte}}, {0, 4}, 8, 4},
        {"bytes pack", {{K::Byte}, {K::Byte}, {K::Int}}, {0, 1, 4}, 8, 4},
        {"three strings", {{K::Byte}, {K::Str, 3}}, {0, 8}, 104, 8},
        {"array and map", {{K::Byte}, {K::Array}, {K::Name}, {K::Map}}, {0, 8, 32, 40}, 48, 8},
        {"class after float", {{K::Float}, {K::Class}, {K::String}}, {0, 8, 16}, 48, 8},
        {"one byte", {{K::Byte}}, {0}, 1, 1},
        {"nothing", {}, {}, 0, 1},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        StructBuilder builder("Layout");
        // The members may share one name because they are checked by position below.
        for (const Member& m : c.members)
            builder.property(m.kind, "M").dim(m.arrayDim);
        UStruct* s = builder.build();
        ASSERT_EQ(s->properties.size(), c.offsets.size());
        for (size_t i = 0; i < c.offsets.size(); ++i)
            EXPECT_EQ(s->properties[i]->offset, c.offsets[i]) << "member " << i;
        EXPECT_EQ(s->size, c.size);
        EXPECT_EQ(s->alignment, c.alignment);
        EXPECT_EQ(s->linked, 1);
    }
}

TEST(PropertyLayout, ClassStartsWithTheCompleteBlockOfItsSuperClass) {
    UClass* base = test::ClassBuilder("Base").intProperty("A").intProperty("B").intProperty("C").build();
    ASSERT_EQ(base->size, 12);
    ASSERT_EQ(base->alignment, 4);
    // D follows the 12 inherited bytes directly, E sits at 16, and F needs a multiple of 8 and
    // moves from 17 to 24. The 8-byte alignment of F also becomes that of the class.
    UClass* derived =
        test::ClassBuilder("Derived", base).intProperty("D").byteProperty("E").objectProperty("F").build();
    ASSERT_EQ(derived->properties.size(), 6u);
    // The very same property object is shared, not a copy, so laying out Derived must not change
    // the offsets of Base.
    EXPECT_EQ(derived->properties[0], base->properties[0]);
    EXPECT_EQ(derived->findProperty(Name("D"))->offset, 12);
    EXPECT_EQ(derived->findProperty(Name("E"))->offset, 16);
    EXPECT_EQ(derived->findProperty(Name("F"))->offset, 24);
    EXPECT_EQ(derived->size, 32);
    EXPECT_EQ(derived->alignment, 8);
    // The super class's properties keep their offsets.
    EXPECT_EQ(base->findProperty(Name("C"))->offset, 8);
}

TEST(PropertyLayout, StructExtendingStructPlacesItsFirstMemberAtTheInheritedSizeRounded) {
    // The inherited size is 1. An int after it is rounded up to 4, whereas a byte fits directly at
    // 1.
    UStruct* base = StructBuilder("Small").byteProperty("B").build();
    UStruct* withInt = StructBuilder("WithInt", nullptr, base).intProperty("I").build();
    EXPECT_EQ(withInt->properties.size(), 2u);
    EXPECT_EQ(withInt->findProperty(Name("I"))->offset, 4);
    EXPECT_EQ(withInt->size, 8);
    UStruct* withByte = StructBuilder("WithByte", nullptr, base).byteProperty("C").build();
    EXPECT_EQ(withByte->findProperty(Name("C"))->offset, 1);
    EXPECT_EQ(withByte->size, 2);
}

TEST(PropertyLayout, FunctionsAndPlainStatesDoNotInherit) {
    test::ClassBuilder owner("Owner");
    UFunction* overridden = owner.function("Act").param(K::Str, "Text").local(K::Int, "Count").build();
    // The parameters of the overridden function are not taken over: Flag is the only property and
    // starts at offset 0.
    UFunction* overriding = owner.function("ActAgain").overrides(overridden).param(K::Byte, "Flag").build();
    ASSERT_EQ(overriding->properties.size(), 1u);
    EXPECT_EQ(overriding->properties[0]->offset, 0);
    EXPECT_EQ(overriding->size, 1);

    UState* parent = owner.state("Parent").intProperty("P").build();
    // Q does not follow the parent's int. An inherited layout would have put it at 4, as happens
    // for classes.
    UState* child = owner.state("Child", parent).byteProperty("Q").build();
    ASSERT_EQ(child->properties.size(), 1u);
    EXPECT_EQ(child->properties[0]->name, Name("Q"));
    EXPECT_EQ(child->size, 1);
    EXPECT_EQ(parent->size, 4);
}

TEST(PropertyLayout, NestedStructsAreLaidOutFirst) {
    // Taken with get() and not build(), so it is the build of the outer struct that has to lay it
    // out before its size can be used.
    UStruct* vec = StructBuilder("Vec").floatProperty("X").floatProperty("Y").floatProperty("Z").get();
    UStruct* outer =
        StructBuilder("HasVec").byteProperty("A").structProperty("V", vec).byteProperty("B").build();
    EXPECT_EQ(vec->linked, 1);
    EXPECT_EQ(vec->size, 12);
    // V is aligned to 4, not to its size of 12. It fills 4 to 16, B takes byte 16, and the end at
    // 17 is rounded up to 20.
    EXPECT_EQ(outer->findProperty(Name("V"))->offset, 4);
    EXPECT_EQ(outer->findProperty(Name("B"))->offset, 16);
    EXPECT_EQ(outer->size, 20);
    EXPECT_EQ(outer->alignment, 4);
    EXPECT_TRUE(outer->destructibleProperties.empty());

    // A fixed array's struct element is laid out before the array's own size is taken.
    UStruct* named = StructBuilder("Named").strProperty("Text").intProperty("N").get();
    UProperty* element = makeProperty(K::Struct);
    element->structType = named;
    UStruct* holder =
        StructBuilder("Holder").byteProperty("A").fixedArrayProperty("Items", element, 3).build();
    // The string and the int take 36 bytes, rounded up to 40. Three elements make 120, and after
    // the byte they start at 8, which gives the holder its 128.
    EXPECT_EQ(named->size, 40);
    UProperty* items = holder->findProperty(Name("Items"));
    EXPECT_EQ(items->offset, 8);
    EXPECT_EQ(items->elementSize(), 120);
    EXPECT_EQ(holder->size, 128);
    // The elements contain strings, so the whole array counts as one entry in the list.
    EXPECT_EQ(holder->destructibleProperties, std::vector<UProperty*>{items});
}

TEST(PropertyLayout, FixedArraysOfStrings) {
    UProperty* text = makeProperty(K::Str);
    // Two dimensions multiply here: the fixed array holds 4 strings, 128 bytes, and the property
    // itself has 2 such elements, 256 bytes. With the int rounded up to 8 the struct comes to 264.
    UStruct* s = StructBuilder("Lines").intProperty("N").fixedArrayProperty("Lines", text, 4).dim(2).build();
    UProperty* lines = s->findProperty(Name("Lines"));
    EXPECT_EQ(lines->offset, 8);
    EXPECT_EQ(lines->elementSize(), 128);
    EXPECT_EQ(lines->alignment(), 8);
    EXPECT_EQ(lines->totalSize(), std::make_pair(int64_t{256}, int64_t{128}));
    EXPECT_TRUE(lines->needsDestruction());
    EXPECT_EQ(s->size, 264);
}

TEST(PropertyLayout, DestructibleListKeepsInheritedAndOwnInOrder) {
    UClass* base = test::ClassBuilder("DBase").intProperty("I").strProperty("S").build();
    UStruct* plain = StructBuilder("Plain").intProperty("X").get();
    // A dynamic array owns its storage even when its elements are plain ints, so a struct that
    // contains one needs destruction.
    UStruct* owning = StructBuilder("Owning").arrayProperty("A", makeProperty(K::Int)).get();
    UClass* derived = test::ClassBuilder("DDerived", base)
                          .structProperty("P", plain)
                          .structProperty("O", owning)
                          .fixedArrayProperty("F", makeProperty(K::Int), 2)
                          .stringProperty("T")
                          .build();
    std::vector<Name> names;
    for (UProperty* p : derived->destructibleProperties)
        names.push_back(p->name);
    // The inherited S comes first, then the own members in declaration order. I, P and F own
    // nothing and are left out.
    EXPECT_EQ(names, (std::vector<Name>{Name("S"), Name("O"), Name("T")}));
}

} // namespace
} // namespace hv
