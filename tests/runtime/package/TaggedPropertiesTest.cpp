// Reading tagged property streams and positional struct values, from bytes
// worked out by hand from the tag format.
#include "package/TaggedProperties.h"

#include "core/UClass.h"
#include "package/Linker.h"
#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "runtime/package/TaggedStreamFixture.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace hv {
namespace {

using test::ClassBuilder;
using test::errorText;
using test::PackageBytes;
using test::StructValue;
using test::TaggedStream;

// Copies the bytes, because a value inside a tag stream can start at an address that is not
// aligned for a float.
float floatOf(const uint8_t* bytes) {
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Every case puts one tag in front of the same ending. What the tag did to its property is checked
// by the case itself; that the reader stood at the right place afterwards is checked by the loop,
// through the tag of Next.
TEST_F(TaggedStream, EachTagIsReadAndReadingGoesOnByItsSize) {
    struct Case {
        const char* what;
        std::function<void(PackageBytes&)> tag;
        std::function<void(StructValue&)> check;
    };
    // The info byte after the name holds the type in its low four bits and a size code in the next
    // three. Codes 0 to 4 mean 1, 2, 4, 12 and 16 bytes; codes 5, 6 and 7 mean that the size
    // follows as a u8, u16 or u32. In 0x22 both parts are 2: an int of 4 bytes. The top bit
    // announces an array index, as in 0xA2, except for a bool, where it is the value itself: 0x83
    // is true and 0x03 false.
    const Case cases[] = {
        {"byte, size code 0", [&](PackageBytes& b) { b.compact(n("B")).u8(0x01).u8(42); },
         [](StructValue& v) { EXPECT_EQ(v.at<uint8_t>("B"), 42); }},
        {"byte, size code 1: two bytes skipped",
         [&](PackageBytes& b) { b.compact(n("B")).u8(0x11).u8(42).u8(9); },
         [](StructValue& v) { EXPECT_EQ(v.at<uint8_t>("B"), 42); }},
        {"int, size code 2", [&](PackageBytes& b) { b.compact(n("I")).u8(0x22).i32(-5); },
         [](StructValue& v) { EXPECT_EQ(v.at<int32_t>("I"), -5); }},
        {"float", [&](PackageBytes& b) { b.compact(n("F")).u8(0x24).f32(1.5f); },
         [](StructValue& v) { EXPECT_EQ(v.at<float>("F"), 1.5f); }},
        {"struct, size code 3",
         [&](PackageBytes& b) { b.compact(n("V")).u8(0x3A).compact(n("Vector")).f32(1).f32(2).f32(3); },
         [](StructValue& v) {
             // The three floats of the struct lie next to each other, 4 bytes apart.
             uint8_t* at = v.address("V");
             EXPECT_EQ(floatOf(at), 1.0f);
             EXPECT_EQ(floatOf(at + 4), 2.0f);
             EXPECT_EQ(floatOf(at + 8), 3.0f);
         }},
        {"struct, size code 4",
         [&](PackageBytes& b) { b.compact(n("P")).u8(0x4A).compact(n("Plane")).f32(1).f32(2).f32(3).f32(4); },
         [](StructValue& v) { EXPECT_EQ(floatOf(v.address("P") + 12), 4.0f); }},
        {"string, size code 5", [&](PackageBytes& b) { b.compact(n("S")).u8(0x5D).u8(5).string("abc"); },
         [](StructValue& v) { EXPECT_EQ(v.at<std::string>("S"), "abc"); }},
        {"string, size code 6", [&](PackageBytes& b) { b.compact(n("S")).u8(0x6D).u16(5).string("abc"); },
         [](StructValue& v) { EXPECT_EQ(v.at<std::string>("S"), "abc"); }},
        {"string, size code 7", [&](PackageBytes& b) { b.compact(n("S")).u8(0x7D).u32(5).string("abc"); },
         [](StructValue& v) { EXPECT_EQ(v.at<std::string>("S"), "abc"); }},
        {"fixed string ends at its 0 byte",
         [&](PackageBytes& b) {
             // 0x57 is type 7 with its size in the next byte. The 8 bytes hold the text without a
             // length in front; the four after the 0 byte are passed over by the size, not read as
             // the next tag.
             b.compact(n("S")).u8(0x57).u8(8).raw({'a', 'b', 'c', 0, 'x', 'y', 'z', 'w'});
         },
         [](StructValue& v) { EXPECT_EQ(v.at<std::string>("S"), "abc"); }},
        {"name", [&](PackageBytes& b) { b.compact(n("N")).u8(0x06).compact(n("Hello")); },
         [](StructValue& v) { EXPECT_EQ(v.at<Name>("N"), Name("Hello")); }},
        {"bool 0x83 is true", [&](PackageBytes& b) { b.compact(n("Flag")).u8(0x83); },
         [](StructValue& v) { EXPECT_EQ(v.at<uint32_t>("Flag"), 1u); }},
        {"bool 0x03 is false", [&](PackageBytes& b) { b.compact(n("Flag")).u8(0x03); },
         [](StructValue& v) { EXPECT_EQ(v.at<uint32_t>("Flag"), 0u); }},
        {"bool with size code 5 reads its size byte and no value",
         [&](PackageBytes& b) { b.compact(n("Flag")).u8(0xD3).u8(9); },
         [](StructValue& v) { EXPECT_EQ(v.at<uint32_t>("Flag"), 1u); }},
        {"one-byte array index", [&](PackageBytes& b) { b.compact(n("Arr")).u8(0xA2).u8(0x05).i32(55); },
         [](StructValue& v) { EXPECT_EQ(v.at<int32_t>("Arr", 5), 55); }},
        {"81 00 is element 256",
         [&](PackageBytes& b) {
             // Top bits 10 in the first byte mean an index of two bytes, high byte first: 0x81
             // without its mark is 1, so the index is 1 * 256 + 0. Below 0x80, as in the case
             // before, the byte is the index.
             b.compact(n("Arr")).u8(0xA2).raw({0x81, 0x00}).i32(56);
         },
         [](StructValue& v) { EXPECT_EQ(v.at<int32_t>("Arr", 256), 56); }},
        {"C0 01 00 00 is element 65536",
         [&](PackageBytes& b) {
             // Top bits 11 mean four bytes, high byte first. Without the mark they are 00 01 00
             // 00, which is 0x10000 or 65536.
             b.compact(n("Arr")).u8(0xA2).raw({0xC0, 0x01, 0x00, 0x00}).i32(57);
         },
         [](StructValue& v) { EXPECT_EQ(v.at<int32_t>("Arr", 65536), 57); }},
        {"an index beyond the elements is skipped",
         [&](PackageBytes& b) {
             // This is 65537, one more than the index just above, and already beyond the last
             // element. The value is still consumed, so the tag of Next is found.
             b.compact(n("Arr")).u8(0xA2).raw({0xC0, 0x01, 0x00, 0x01}).i32(58);
         },
         [](StructValue& v) { EXPECT_EQ(v.at<int32_t>("Arr", 0), 0); }},
        {"an int tag for a float property leaves it",
         [&](PackageBytes& b) { b.compact(n("F")).u8(0x22).i32(3); },
         [](StructValue& v) { EXPECT_EQ(v.at<float>("F"), 0.0f); }},
        {"a tag no property has is skipped",
         [&](PackageBytes& b) { b.compact(n("Missing")).u8(0x22).i32(3); }, [](StructValue&) {}},
        {"types without a kind are skipped by size",
         [&](PackageBytes& b) { b.compact(n("I")).u8(0x2C).i32(3); },
         [](StructValue& v) { EXPECT_EQ(v.at<int32_t>("I"), 0); }},
        {"the last of two same-named tags wins",
         [&](PackageBytes& b) { b.compact(n("I")).u8(0x22).i32(1).compact(n("I")).u8(0x22).i32(2); },
         [](StructValue& v) { EXPECT_EQ(v.at<int32_t>("I"), 2); }},
        {"a struct tag longer than its struct leaves the rest unread",
         [&](PackageBytes& b) {
             // The struct name comes before the size byte. Of the 20 bytes the struct takes 12 for
             // its three floats, and the u64 fills the 8 that are left over.
             b.compact(n("V")).u8(0x5A).compact(n("Vector")).u8(20).f32(1).f32(2).f32(3).u64(0);
         },
         [](StructValue& v) { EXPECT_EQ(floatOf(v.address("V") + 8), 3.0f); }},
        {"an object reference out of range costs only its value",
         [&](PackageBytes& b) { b.compact(n("AnyObject")).u8(0x05).compact(40); },
         [](StructValue& v) { EXPECT_EQ(v.at<UObject*>("AnyObject"), nullptr); }},
        {"a string cut short costs only its value",
         [&](PackageBytes& b) { b.compact(n("S")).u8(0x5D).u8(2).compact(60).u8('a'); },
         [](StructValue& v) { EXPECT_EQ(v.at<std::string>("S"), ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh value for each case, so that nothing set by an earlier tag can satisfy a later
        // check.
        StructValue value(cls);
        PackageBytes tag;
        c.tag(tag);
        std::vector<uint8_t> bytes = withTail(tag);
        // Reaching the very end means that the terminator was found where it should be, with no
        // byte skipped or read twice.
        EXPECT_EQ(read(bytes, value), bytes.size());
        // Next comes from the ending that withTail() adds, so it is 7 only if the reader moved on
        // by the right size, even where the value itself was refused.
        EXPECT_EQ(value.at<int32_t>("Next"), 7);
        c.check(value);
    }
}

TEST_F(TaggedStream, AStructTagShorterThanItsStructIsReadInFullThenReadingGoesBack) {
    PackageBytes tags;
    // Size code 2 promises 4 bytes, while a Vector takes 12. Only X is written here.
    tags.compact(n("V")).u8(0x2A).compact(n("Vector")).f32(1.0f);
    // Marks the end the tag claims for its value, which is where reading has to resume and also
    // where Y and Z are taken from.
    size_t valueEnd = tags.size();
    tags.compact(n("Next")).u8(0x22).i32(7).compact(n("I")).u8(0x22).i32(8).compact(0);
    const std::vector<uint8_t>& bytes = tags.bytes();
    StructValue value(cls);

    // Y and Z run 8 bytes past the value, so the end is reached properly only if the reader goes
    // back to valueEnd before it looks for the next tag.
    EXPECT_EQ(read(bytes, value), bytes.size());

    // Y and Z come from the bytes of the next tags, which are then read as tags all the same.
    EXPECT_EQ(floatOf(value.address("V")), 1.0f);
    EXPECT_EQ(floatOf(value.address("V") + 4), floatOf(bytes.data() + valueEnd));
    EXPECT_EQ(floatOf(value.address("V") + 8), floatOf(bytes.data() + valueEnd + 4));
    EXPECT_EQ(value.at<int32_t>("Next"), 7);
    EXPECT_EQ(value.at<int32_t>("I"), 8);
}

// A reference of the wrong class is replaced by null and not left as it was, unlike a tag of the
// wrong type, which does not touch the property.
TEST_F(TaggedStream, ReferencesOfAnUnrelatedClassReadAsNone) {
    struct Case {
        const char* property;
        uint8_t info;
        int32_t reference;
        UObject* expected;
    };
    // The references 1 to 4 stand for fireTex, beep, the FireTexture class and the Sound class.
    // The info bytes 0x05 and 0x08 are an object and a class tag, both with size code 0, as each
    // reference fits in one byte.
    const Case cases[] = {
        {"Tex", 0x05, 1, fireTex},    // a FireTexture is a Texture
        {"Tex", 0x05, 2, nullptr},    // a Sound is not
        {"Tex", 0x08, 1, fireTex},    // a class tag is taken like an object tag
        {"AnyObject", 0x05, 2, beep}, // no property class: anything goes
        {"TexClass", 0x08, 3, fireTexture}, {"TexClass", 0x05, 3, fireTexture},
        {"TexClass", 0x08, 4, nullptr}, // Sound does not derive from Texture
        {"TexClass", 0x08, 1, nullptr}, // an object that is no class
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.info) + " " +
                     std::to_string(c.reference));
        StructValue value(cls);
        // Filled first, so that None shows as a change.
        value.at<UObject*>(c.property) = cls;
        PackageBytes tag;
        tag.compact(n(c.property)).u8(c.info).compact(c.reference);
        read(withTail(tag), value);
        EXPECT_EQ(value.at<UObject*>(c.property), c.expected);
    }
}

TEST_F(TaggedStream, TheTerminatorAloneSetsNothing) {
    StructValue value(cls);
    // Name index 0 is None and ends the stream. The 0x22 behind it must stay unread, hence the
    // position 1.
    const std::vector<uint8_t> bytes = {0x00, 0x22};
    EXPECT_EQ(read(bytes, value), 1u);
    EXPECT_EQ(value.at<int32_t>("I"), 0);
}

TEST_F(TaggedStream, WithoutClassOrBlockEveryTagIsSkipped) {
    PackageBytes tags;
    // The struct tag has a name between its info byte and its value, which has to be read even
    // when the value is skipped, or the following tags would be misplaced.
    tags.compact(n("I")).u8(0x22).i32(5).compact(n("V")).u8(0x3A).compact(n("Vector")).f32(1).f32(2).f32(3);
    std::vector<uint8_t> bytes = withTail(tags);
    StructValue value(cls);
    // The first round has a block but no class, the second a class but no block. Either one
    // missing means that nothing is stored while the whole stream is still walked.
    for (bool withClass : {false, true}) {
        PackageReader reader(bytes.data(), bytes.size());
        readTaggedProperties(withClass ? cls : nullptr, withClass ? nullptr : value.data(), reader, *linker);
        EXPECT_EQ(reader.tell(), bytes.size());
    }
    EXPECT_EQ(value.at<int32_t>("I"), 0);
}

TEST_F(TaggedStream, ErrorsInATagHeaderAndSizesPastTheEndLeaveTheStream) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string error;
    };
    // These differ from the bad values tested above, which cost one property: here the position of
    // the next tag is unknown, so the error goes up to the caller. In the size case 0x72 is an int
    // with size code 7, so the u32 1000 is its size, far more than the 4 bytes that follow.
    // Without a terminator, the reader fails when it looks for another name.
    const Case cases[] = {
        {"name out of range", PackageBytes().compact(500).bytes(), "name index out of range in Test"},
        {"struct name out of range", PackageBytes().compact(n("V")).u8(0x3A).compact(-1).bytes(),
         "name index out of range in Test"},
        {"no info byte", PackageBytes().compact(n("I")).bytes(), "read past end of package data"},
        {"array index cut short", PackageBytes().compact(n("Arr")).u8(0xA2).u8(0x81).bytes(),
         "read past end of package data"},
        {"size past the end", PackageBytes().compact(n("I")).u8(0x72).u32(1000).i32(1).bytes(),
         "seek past end of package data"},
        {"no terminator", PackageBytes().compact(n("I")).u8(0x22).i32(1).bytes(),
         "read past end of package data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StructValue value(cls);
        EXPECT_EQ(errorText([&] { read(c.bytes, value); }), c.error);
    }
}

TEST_F(TaggedStream, AStructTagNamesOnlyAStructProperty) {
    // The subclass hides the inherited struct V with an int V: a struct tag still reaches the struct.
    ClassBuilder builder("Hider", cls);
    // Same name as the inherited struct, so a lookup by name alone would find this int first.
    builder.intProperty("V");
    UClass* hider = builder.build();
    StructValue value(hider);
    PackageBytes tags;
    tags.compact(n("V")).u8(0x3A).compact(n("Vector")).f32(1).f32(2).f32(3);
    // The second V has type int and goes to the subclass's own property. The two tags share a name
    // and differ in type, and each must reach its own target.
    tags.compact(n("V")).u8(0x22).i32(9).compact(0);
    PackageReader reader(tags.bytes().data(), tags.size());

    readTaggedProperties(hider, value.data(), reader, *linker);

    // Asked of the parent class, because value.at() and a search from hider find the int. The
    // offset also holds in the subclass's block, which contains the inherited members.
    const UProperty* inherited = cls->findProperty(Name("V"));
    EXPECT_EQ(floatOf(value.data() + inherited->offset + 4), 2.0f);
    EXPECT_EQ(value.at<int32_t>("V"), 9);
}

TEST_F(TaggedStream, PositionalStructsReadMembersInCollectOrder) {
    // Own members first, then the super struct's; not-stored members are left out.
    ClassBuilder owner("Structs");
    UStruct* base = owner.structType("Base").intProperty("A").build();
    UStruct* inner = owner.structType("Inner").byteProperty("Tiny").build();
    // flags() and dim() apply to the property declared just before them: Skipped is the one not
    // stored, and Nested has two elements.
    UStruct* derived = owner.structType("Derived", base)
                           .boolProperty("Yes")
                           .strProperty("Text")
                           .floatProperty("Skipped")
                           .flags(PropertyFlags::NotStored)
                           .structProperty("Nested", inner)
                           .dim(2)
                           .nameProperty("Label")
                           .objectProperty("Ref", texture)
                           .build();
    StructValue value(derived);
    PackageBytes bytes;
    // Values alone, without names, sizes or a terminator. In order: Yes as 7, Text, the two Nested
    // elements 3 and 4, Label, Ref as reference 1, and last A from the super struct. Skipped has
    // no bytes at all.
    bytes.u8(7).string("hi").u8(3).u8(4).compact(n("Hello")).compact(1).i32(-9);

    PackageReader reader(bytes.bytes().data(), bytes.size());
    readBinaryStruct(derived, value.data(), reader, *linker);

    EXPECT_EQ(reader.tell(), bytes.size());
    // Any byte other than 0 counts as true: the 7 is stored as 1.
    EXPECT_EQ(value.at<uint32_t>("Yes"), 1u);
    EXPECT_EQ(value.at<std::string>("Text"), "hi");
    EXPECT_EQ(value.at<float>("Skipped"), 0.0f);
    EXPECT_EQ(*value.address("Nested", 0), 3);
    EXPECT_EQ(*value.address("Nested", 1), 4);
    EXPECT_EQ(value.at<Name>("Label"), Name("Hello"));
    EXPECT_EQ(value.at<UObject*>("Ref"), fireTex);
    EXPECT_EQ(value.at<int32_t>("A"), -9);
}

TEST_F(TaggedStream, TheOwnersBlockBoundsWhatIsWritten) {
    // A class bound again after its default object was made can be laid out past the block that object
    // has: an element inside the block is read, one past it passed over.
    const UProperty* i = cls->findProperty(Name("I"));
    const UProperty* f = cls->findProperty(Name("F"));
    // The test rests on F ending after I. If the layout changed so that F fitted into the
    // shortened block, nothing would be passed over.
    ASSERT_LT(i->offset + 4, f->offset + 4);
    UObject owner;
    owner.objectClass = cls;
    owner.allocatePropertyBlock(i->offset + 4);
    PackageBytes tags;
    tags.compact(n("I")).u8(0x22).i32(5);
    tags.compact(n("F")).u8(0x24).f32(1.5f);
    std::vector<uint8_t> bytes = withTail(tags);
    PackageReader reader(bytes.data(), bytes.size());

    // The owner passed last is what tells the reader how large the block is; a bare pointer
    // carries no size.
    readTaggedProperties(cls, owner.propertyBlock, reader, *linker, &owner);

    int32_t read = 0;
    std::memcpy(&read, owner.propertyBlock + i->offset, sizeof read);
    EXPECT_EQ(read, 5);
    // The tag of F was consumed although its value was not stored.
    EXPECT_EQ(reader.tell(), bytes.size());
}

TEST_F(TaggedStream, MembersThePositionalFormCannotCarryFailTheValueOnly) {
    // A subclass's struct P of a struct holding a dynamic array: the members before the array are read,
    // then the value fails and the next tag is read.
    ClassBuilder owner("Holder", cls);
    UStruct* withArray = owner.structType("WithArray")
                             .intProperty("Before")
                             .arrayProperty("List", test::makeProperty(PropertyKind::Int))
                             .build();
    // Hides the P inherited from cls, which is why the tag below reaches WithArray. The tag still
    // names Plane as its struct, and that does not stop the value from being read.
    owner.structProperty("P", withArray);
    UClass* holder = owner.build();
    StructValue value(holder);
    PackageBytes tags;
    // 0x2A promises 4 bytes, exactly the member Before. The failure comes at List, and reading
    // resumes after these 4 bytes.
    tags.compact(n("P")).u8(0x2A).compact(n("Plane")).i32(31);
    std::vector<uint8_t> bytes = withTail(tags);
    PackageReader reader(bytes.data(), bytes.size());

    // Has to exist before the read, since the warning is printed during it.
    test::StderrCapture err;
    readTaggedProperties(holder, value.data(), reader, *linker);

    EXPECT_EQ(err.text(), "warning: failed reading P of " + holder->pathName() +
                              " in Test: unsupported binary property type\n");
    EXPECT_EQ(value.at<int32_t>("Next"), 7);
    const UProperty* p = holder->findProperty(Name("P"));
    int32_t before;
    std::memcpy(&before, value.data() + p->offset, sizeof before);
    EXPECT_EQ(before, 31);

    // Called directly, readBinaryStruct lets the error out; it is readTaggedProperties that turns
    // it into a warning and goes on. This comes last because it starts at the first byte of the
    // stream and overwrites Before with bytes of the tag.
    PackageReader direct(bytes.data(), bytes.size());
    EXPECT_EQ(errorText([&] { readBinaryStruct(withArray, value.data() + p->offset, direct, *linker); }),
              "unsupported binary property type");
}

} // namespace
} // namespace hv
