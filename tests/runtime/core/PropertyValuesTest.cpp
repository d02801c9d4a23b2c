/*
 * Checks the operations that let typed values live in raw memory: starting, copying, comparing,
 * resetting and ending a value, first for single elements, then for fixed arrays and structs. The
 * tests take a property or a built struct layout, hand it plain addresses, and inspect the bytes,
 * strings or arrays found there. Order matters where a value owns memory: it has to be initialised
 * before it is used through a cast reference, and destroyed before its storage serves another
 * kind.
 */
#include "core/UProperty.h"
#include "core/UStruct.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace hv {
namespace {

using test::makeProperty;
using test::StructBuilder;
using test::StructValue;
using K = PropertyKind;

// An 8-aligned scratch element, large enough for any single value of the plain kinds.
struct alignas(8) Element {
    uint8_t bytes[32];
    explicit Element(uint8_t fill = 0) { std::memset(bytes, fill, sizeof bytes); }
    // Bytes beyond sizeof(T) keep the fill. A 4-byte set on a default Element leaves bytes 4 to 31
    // zero, so a kind that reads more than four bytes still sees equal tails.
    template <class T> void set(T value) { std::memcpy(bytes, &value, sizeof value); }
};

TEST(PropertyValues, ComparisonRules) {
    struct Case {
        const char* what;
        PropertyKind kind;
        uint32_t a;
        uint32_t b;
        bool identical;
    };
    const uint32_t nan = 0x7FC00001u;
    // Bool compares truth, not bits, so 1 equals 2; 0x80000000 shows that the whole 32-bit word
    // decides, since its low byte is zero. Float compares bits instead: 0 and -0 differ although
    // == calls them equal, and a NaN matches the same NaN although == does not.
    const Case cases[] = {
        {"bool 1 and 2", K::Bool, 1, 2, true},
        {"bool 0 and 1", K::Bool, 0, 1, false},
        {"bool 0 and 0x80000000", K::Bool, 0, 0x80000000u, false},
        {"float 0 and -0", K::Float, 0x00000000u, 0x80000000u, false},
        {"float same NaN bits", K::Float, nan, nan, true},
        {"int", K::Int, 7, 7, true},
        {"name", K::Name, 3, 4, false},
        {"pointer", K::Pointer, 0xDEADBEEFu, 0xDEADBEEFu, true},
    };
    for (const Case& c : cases) {
        UProperty property(c.kind);
        Element a, b;
        a.set(c.a);
        b.set(c.b);
        EXPECT_EQ(property.identicalValue(a.bytes, b.bytes), c.identical) << c.what;
    }
}

TEST(PropertyValues, PlainKindsCopyAndCompareExactlyTheirElementBytes) {
    // Bytes past the element are neither copied nor compared.
    for (PropertyKind kind : {K::Byte, K::Int, K::Object, K::Map, K::Pointer, K::Name}) {
        UProperty property(kind);
        size_t size = static_cast<size_t>(property.elementSize());
        // The two fills differ, so the first byte after the element acts as a guard: it stays 0x11
        // unless an operation writes too far. This needs an element smaller than the 32-byte
        // buffer.
        Element source(0xAB), destination(0x11);
        property.copyValue(destination.bytes, source.bytes);
        EXPECT_EQ(std::memcmp(destination.bytes, source.bytes, size), 0);
        EXPECT_EQ(destination.bytes[size], 0x11) << static_cast<int>(kind);
        EXPECT_TRUE(property.identicalValue(destination.bytes, source.bytes));

        // Init zeroes the element up to its last byte without reading what was there. The source
        // still holds 0xAB, so the two must now differ.
        property.initValue(destination.bytes);
        EXPECT_EQ(destination.bytes[0], 0);
        EXPECT_EQ(destination.bytes[size - 1], 0);
        EXPECT_EQ(destination.bytes[size], 0x11);
        EXPECT_FALSE(property.identicalValue(destination.bytes, source.bytes));
    }
}

TEST(PropertyValues, KindsWithoutValueDoNothing) {
    // The cast makes a kind with no value behind it. Its init and copy leave memory alone, and its
    // comparison is false even for an address against itself.
    UProperty unknown(static_cast<PropertyKind>(14));
    Element a(0x22), b(0x22);
    unknown.initValue(a.bytes);
    unknown.copyValue(a.bytes, Element(0x33).bytes);
    EXPECT_EQ(a.bytes[0], 0x22);
    EXPECT_FALSE(unknown.identicalValue(a.bytes, b.bytes));
    EXPECT_FALSE(unknown.identicalValue(a.bytes, a.bytes));

    // A struct property whose structType was not set has no members to visit. Nothing is written,
    // but here comparison is true even for 0x22 against 0x44, because no member can differ.
    UProperty untyped(K::Struct);
    untyped.initValue(a.bytes);
    untyped.copyValue(a.bytes, Element(0x33).bytes);
    EXPECT_EQ(a.bytes[0], 0x22);
    EXPECT_TRUE(untyped.identicalValue(a.bytes, Element(0x44).bytes));
}

TEST(PropertyValues, StringsAndArrays) {
    UProperty text(K::Str);
    alignas(8) uint8_t a[32], b[32];
    // The buffers are raw bytes until init creates the strings in them; assigning through the
    // references before that would work on an object that does not exist.
    text.initValue(a);
    text.initValue(b);
    auto& sa = *reinterpret_cast<ScriptString*>(a);
    auto& sb = *reinterpret_cast<ScriptString*>(b);
    EXPECT_TRUE(sa.empty());
    sa = "A string long enough to live outside the inline buffer";
    text.copyValue(b, a);
    EXPECT_EQ(sb, sa);
    EXPECT_TRUE(text.identicalValue(a, b));
    sb = "a string long enough to live outside the inline buffer";
    EXPECT_FALSE(text.identicalValue(a, b)) << "letter case matters";
    // Copying a value onto itself must keep its text, so the copy may not release the destination
    // before reading the source.
    text.copyValue(a, a);
    EXPECT_EQ(sa, "A string long enough to live outside the inline buffer");
    // Reset leaves a live, empty string, unlike destroy, so the value still has to be destroyed
    // afterwards.
    text.resetValue(a);
    EXPECT_TRUE(sa.empty());
    // Ending both strings here frees their text and lets the same storage hold arrays below.
    text.destroyValue(a);
    text.destroyValue(b);

    UProperty array(K::Array);
    array.initValue(a);
    array.initValue(b);
    auto& va = *reinterpret_cast<ScriptArray*>(a);
    va.assign({1, 2, 3, 4, 5});
    array.copyValue(b, a);
    EXPECT_EQ(*reinterpret_cast<ScriptArray*>(b), va);
    EXPECT_TRUE(array.identicalValue(a, b));
    va.push_back(6);
    EXPECT_FALSE(array.identicalValue(a, b));
    array.destroyValue(a);
    array.destroyValue(b);
}

TEST(PropertyValues, WholePropertyOperationsVisitEveryElement) {
    UStruct* s = StructBuilder("ThreeStrings").byteProperty("B").strProperty("S").dim(3).build();
    UProperty* strings = s->findProperty(Name("S"));
    // The byte sits at 0 and the strings are 8-aligned, so they start at 8; three of 32 bytes each
    // give 96.
    ASSERT_EQ(strings->offset, 8);
    ASSERT_EQ(strings->totalSize().first, 96);
    StructValue a(s), b(s);
    for (int i = 0; i < 3; ++i)
        a.at<ScriptString>("S", i) = "element number " + std::to_string(i) + " with a long tail of text";
    strings->copyValues(b.address("S"), a.address("S"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(b.at<ScriptString>("S", i), a.at<ScriptString>("S", i));
    // After the destroy the three slots are raw memory again, so init must run before any of them
    // is read. Checking the last slot shows that init went past the first element.
    strings->destroyValues(b.address("S"));
    strings->initValues(b.address("S"));
    EXPECT_TRUE(b.at<ScriptString>("S", 2).empty());
}

TEST(PropertyValues, StructWithoutOwnedMembersCopiesAsOneBlock) {
    UStruct* s = StructBuilder("Padded").byteProperty("B").intProperty("I").build();
    ASSERT_EQ(s->size, 8);
    alignas(8) uint8_t source[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    alignas(8) uint8_t destination[8] = {};
    s->copyStruct(destination, source);
    EXPECT_EQ(std::memcmp(destination, source, 8), 0) << "the padding bytes are copied too";

    // Compared member by member: padding does not count.
    destination[2] = 0xFF;
    EXPECT_TRUE(s->identicalStruct(destination, source));
    // Byte 4 is the first byte of I, so this change counts, while byte 2 above was padding.
    destination[4] = 0xFF;
    EXPECT_FALSE(s->identicalStruct(destination, source));
}

TEST(PropertyValues, StructWithOwnedMembersCopiesMemberByMember) {
    UStruct* s = StructBuilder("PaddedText").byteProperty("B").strProperty("S").build();
    // One byte for B, seven of padding, then a 32-byte string at offset 8.
    ASSERT_EQ(s->size, 40);
    StructValue source(s), destination(s);
    // Different padding patterns on each side reveal how the copy was made: a block copy would
    // carry 0x5A into the destination.
    std::memset(source.data() + 1, 0x5A, 7);
    std::memset(destination.data() + 1, 0xEE, 7);
    source.at<uint8_t>("B") = 9;
    source.at<ScriptString>("S") = "member by member, and long enough to allocate";
    s->copyStruct(destination.data(), source.data());
    EXPECT_EQ(destination.at<uint8_t>("B"), 9);
    EXPECT_EQ(destination.at<ScriptString>("S"), source.at<ScriptString>("S"));
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(destination.data()[i], 0xEE) << "padding byte " << i << " is left as it was";
    EXPECT_TRUE(s->identicalStruct(destination.data(), source.data()));
    s->copyStruct(source.data(), source.data());
    EXPECT_EQ(source.at<ScriptString>("S"), "member by member, and long enough to allocate");
}

// Strings and arrays inside structs inside a fixed array inside a struct, two elements of it: every
// operation must reach each owned value exactly once (the sanitizers report leaks and double frees).
TEST(PropertyValues, NestedOwnedValuesAreCopiedComparedAndDestroyedOnce) {
    UStruct* inner = StructBuilder("InnerItem")
                         .strProperty("Label")
                         .arrayProperty("Data", makeProperty(K::Byte))
                         .intProperty("N")
                         .build();
    UProperty* element = makeProperty(K::Struct);
    element->structType = inner;
    UStruct* outer = StructBuilder("OuterItem")
                         .fixedArrayProperty("Items", element, 3)
                         .stringProperty("Tag")
                         .dim(2)
                         .build();
    UStruct* top = StructBuilder("Top").byteProperty("Flag").structProperty("Outer", outer).dim(2).build();
    UProperty* outerMember = top->findProperty(Name("Outer"));
    // Only members that own memory are listed, so Flag is absent and Outer appears once, although
    // it has two elements.
    ASSERT_EQ(top->destructibleProperties, std::vector<UProperty*>{outerMember});

    // Adds up the nested offsets by hand: element o of Outer, then the start of Items, then i
    // whole inner structs.
    auto item = [&](const StructValue& v, int o, int i) {
        return v.address("Outer", o) + outer->findProperty(Name("Items"))->offset + i * inner->size;
    };
    auto label = [&](const StructValue& v, int o, int i) -> ScriptString& {
        return *reinterpret_cast<ScriptString*>(item(v, o, i) + inner->findProperty(Name("Label"))->offset);
    };
    auto data = [&](const StructValue& v, int o, int i) -> ScriptArray& {
        return *reinterpret_cast<ScriptArray*>(item(v, o, i) + inner->findProperty(Name("Data"))->offset);
    };

    StructValue a(top), b(top);
    // Each Top owns 16 values: six labels, six arrays and four tags. Array lengths are 10 + i, so
    // neighbours differ, and the + 32 steps over the first Tag string to reach the second.
    for (int o = 0; o < 2; ++o) {
        for (int i = 0; i < 3; ++i) {
            label(a, o, i) =
                "label " + std::to_string(o) + "/" + std::to_string(i) + " long enough to allocate";
            data(a, o, i).assign(static_cast<size_t>(10 + i), static_cast<uint8_t>(o));
        }
        *reinterpret_cast<ScriptString*>(a.address("Outer", o) + outer->findProperty(Name("Tag"))->offset +
                                         32) = "second tag, also long enough to allocate";
    }
    // Gives the destination text of its own, so the copy has to replace an existing value and not
    // just fill an empty one.
    label(b, 1, 2) = "overwritten by the copy, long enough to allocate";

    top->copyStruct(b.data(), a.data());
    EXPECT_TRUE(top->identicalStruct(a.data(), b.data()));
    EXPECT_EQ(label(b, 1, 2), label(a, 1, 2));
    EXPECT_EQ(data(b, 0, 1).size(), 11u);

    data(b, 1, 0).push_back(1);
    EXPECT_FALSE(top->identicalStruct(a.data(), b.data()));
    // Undoes the push so that the label changed next is the only difference left.
    data(b, 1, 0).pop_back();
    label(b, 0, 2)[0] = 'L';
    EXPECT_FALSE(top->identicalStruct(a.data(), b.data()));

    // Resets a single element of Outer, not the whole member: element 1 loses its labels while
    // element 0 keeps them.
    outerMember->resetValue(b.address("Outer", 1));
    EXPECT_TRUE(label(b, 1, 0).empty());
    EXPECT_EQ(label(b, 0, 1), label(a, 0, 1));
}

} // namespace
} // namespace hv
