// The stored records of declarations, properties, structs, functions and states, read from bytes laid out
// by hand.
#include "StoredFormFixture.h"

#include "core/UConst.h"
#include "core/UState.h"
#include "support/ClassBuilder.h"
#include "support/StderrCapture.h"

#include <functional>

namespace hv {
namespace {

using test::makeObject;
using test::PackageBytes;
using test::StoredForm;

// Lowest byte first, as the code in memory holds its 32-bit operands: 0x01020304 becomes 04 03 02
// 01.
std::vector<uint8_t> le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

TEST_F(StoredForm, FieldConstEnumAndTextRecords) {
    auto* field = makeObject<UField>("Field");
    // Both references resolve to objects, but a plain object cannot be a next field. It becomes
    // null without an error, and its byte is still consumed.
    EXPECT_EQ(read(*field, PackageBytes().compact(tickRef).compact(plainRef)), "");
    EXPECT_EQ(field->superField, tick);
    EXPECT_EQ(field->next, nullptr); // not a field
    EXPECT_EQ(consumed, 2u);

    auto* constant = makeObject<UConst>("Pi");
    EXPECT_EQ(read(*constant, PackageBytes().compact(0).compact(innerRef).string("3.14")), "");
    EXPECT_EQ(constant->next, inner);
    EXPECT_EQ(constant->value, "3.14");

    auto* enumeration = makeObject<UEnum>("Shades");
    PackageBytes enumBytes;
    // Two empty field references, the count 3, then three name indices. None is an ordinary entry
    // here and does not end the list.
    enumBytes.compact(0).compact(0).compact(3).compact(n("Red")).compact(n("Green")).compact(n("None"));
    EXPECT_EQ(read(*enumeration, enumBytes), "");
    EXPECT_EQ(enumeration->names, (std::vector<Name>{Name("Red"), Name("Green"), Name()}));
    EXPECT_EQ(consumed, enumBytes.size());
    // A count larger than the data ends in the reader, not in a huge list.
    auto* cut = makeObject<UEnum>("Cut");
    EXPECT_EQ(read(*cut, PackageBytes().compact(0).compact(0).compact(0x7FFFFFFF).compact(n("Red"))),
              "read past end of package data");
    // One name was read before the data ran out, so the list grows as names arrive and is not
    // sized from the count beforehand.
    EXPECT_EQ(cut->names.size(), 1u);

    auto* source = makeObject<UTextBuffer>("Source");
    EXPECT_EQ(read(*source, PackageBytes().u32(7).u32(9).string("class Thing;")), "");
    EXPECT_EQ(source->text, "class Thing;");
    // Two 32-bit words before the text, one length byte, and twelve letters with their closing
    // zero.
    EXPECT_EQ(consumed, 8u + 1u + 13u);
}

// One row of the property table. The test writes the part common to all kinds from arrayDim and
// flags, tail appends what the kind adds, and check looks at the property that was read.
struct PropertyCase {
    const char* what;
    PropertyKind kind;
    int32_t arrayDim;
    uint32_t flags;
    std::function<void(PackageBytes&)> tail; // replication offset and kind data
    std::function<void(const UProperty&)> check;
};

// Reads one record for each row and also checks where the reader stopped, so a kind that takes too
// few or too many bytes fails even when its fields look right.
TEST_F(StoredForm, PropertyRecordsByKind) {
    const uint32_t replicated = PropertyFlags::Replicated;
    const PropertyCase cases[] = {
        {"int, no kind data", PropertyKind::Int, 4, 0x4000, [](PackageBytes&) {},
         [](const UProperty& p) {
             EXPECT_EQ(p.arrayDim, 4);
             EXPECT_EQ(p.propertyFlags, 0x4000u);
             EXPECT_EQ(p.category, Name("Display"));
             // Without the Replicated flag the record holds no offset, and the field stays 0.
             EXPECT_EQ(p.replicationOffset, 0);
         }},
        {"element count 0", PropertyKind::Float, 0, 0, [](PackageBytes&) {},
         [](const UProperty& p) { EXPECT_EQ(p.arrayDim, 1); }},
        {"negative element count", PropertyKind::Str, -3, 0, [](PackageBytes&) {},
         [](const UProperty& p) { EXPECT_EQ(p.arrayDim, 1); }},
        {"replicated: two bytes before the kind data", PropertyKind::Object, 1, replicated,
         [&](PackageBytes& b) { b.u16(0x1234).compact(textureRef); },
         [&](const UProperty& p) {
             // The offset comes before the class reference. Read the other way round, both values
             // would be wrong.
             EXPECT_EQ(p.replicationOffset, 0x1234);
             EXPECT_EQ(p.propertyClass, texture);
         }},
        {"byte with enum", PropertyKind::Byte, 1, 0, [&](PackageBytes& b) { b.compact(colorsRef); },
         [&](const UProperty& p) { EXPECT_EQ(p.enumType, colors); }},
        {"byte with a non-enum", PropertyKind::Byte, 1, 0, [&](PackageBytes& b) { b.compact(plainRef); },
         [&](const UProperty& p) { EXPECT_EQ(p.enumType, nullptr); }},
        {"object of a non-class", PropertyKind::Object, 1, 0, [&](PackageBytes& b) { b.compact(colorsRef); },
         [&](const UProperty& p) { EXPECT_EQ(p.propertyClass, nullptr); }},
        {"class", PropertyKind::Class, 1, 0, [&](PackageBytes& b) { b.compact(0).compact(textureRef); },
         [&](const UProperty& p) {
             // Two references are stored: the property's own class, here 0, and then the meta
             // class.
             EXPECT_EQ(p.propertyClass, nullptr);
             EXPECT_EQ(p.metaClass, texture);
         }},
        {"struct", PropertyKind::Struct, 1, 0, [&](PackageBytes& b) { b.compact(vectorRef); },
         [&](const UProperty& p) { EXPECT_EQ(p.structType, vector); }},
        {"array", PropertyKind::Array, 1, 0, [&](PackageBytes& b) { b.compact(innerRef); },
         [&](const UProperty& p) { EXPECT_EQ(p.inner, inner); }},
        {"map", PropertyKind::Map, 1, 0, [&](PackageBytes& b) { b.compact(innerRef).compact(textRef); },
         [&](const UProperty& p) {
             EXPECT_EQ(p.inner, inner);
             // The second reference names a text buffer, which is no property, so the value side
             // stays null while its byte is still taken.
             EXPECT_EQ(p.valueProperty, nullptr);
         }},
        {"fixed array", PropertyKind::FixedArray, 1, 0, [&](PackageBytes& b) { b.compact(innerRef).i32(5); },
         [&](const UProperty& p) {
             EXPECT_EQ(p.inner, inner);
             // This count follows the inner reference and is separate from arrayDim, which is 1 in
             // this row.
             EXPECT_EQ(p.count, 5);
         }},
        {"pointer", PropertyKind::Pointer, 1, replicated, [](PackageBytes& b) { b.u16(9); },
         [](const UProperty& p) { EXPECT_EQ(p.replicationOffset, 9); }},
    };
    for (const PropertyCase& c : cases) {
        auto* property = test::makeProperty(c.kind, "P");
        PackageBytes bytes;
        // The common part in stored order: super field, next field, element count, flags and
        // category.
        bytes.compact(0).compact(0).i32(c.arrayDim).u32(c.flags).compact(n("Display"));
        c.tail(bytes);
        bytes.u8(0xEE); // not part of the record
        EXPECT_EQ(read(*property, bytes), "") << c.what;
        // Everything but the final 0xEE must be gone, whatever the kind.
        EXPECT_EQ(consumed, bytes.size() - 1) << c.what;
        c.check(*property);
    }
}

TEST_F(StoredForm, StructCodeIsReadIntoItsMemoryForm) {
    // The capture has to be in place before the read, because the missing package is reported on
    // stderr and not by an exception.
    test::StderrCapture stderrCapture;
    auto* structure = makeObject<UStruct>("Move", test::package("Pkg"));
    // object constant through two compact bytes, name constant, unresolvable import, return nothing
    PackageBytes bytes = structHead(17);
    // The script size 17 counts the form in memory: three constants of 1 + 4 bytes and the last
    // two bytes. The stored form is shorter, as references and names are compact: 3 + 2 + 2 + 2 =
    // 9 bytes.
    bytes.u8(0x20).compact(farRef).u8(0x21).compact(n("Begin")).u8(0x20).compact(lostRef).raw({0x04, 0x0B});
    ASSERT_EQ(read(*structure, bytes), "");
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(structure->scriptText, text);
    EXPECT_EQ(structure->children, inner);
    EXPECT_EQ(structure->declaredName, Name("Move"));
    EXPECT_EQ(structure->line, 12);
    EXPECT_EQ(structure->textPos, 345);
    // The expected code has each reference widened to four bytes: the object's index, the name's
    // global index instead of its place in the package table, and 0 for the import that could not
    // be resolved.
    std::vector<uint8_t> memory = {0x20};
    const std::vector<std::vector<uint8_t>> parts = {
        le32(texture->objectIndex), {0x21}, le32(Name("Begin").index()), {0x20}, le32(0), {0x04, 0x0B}};
    for (const std::vector<uint8_t>& part : parts)
        memory.insert(memory.end(), part.begin(), part.end());
    EXPECT_EQ(structure->code, memory);
    EXPECT_EQ(stderrCapture.text(), "warning: package Nowhere not found for Lost\n");

    // Sized by the stored bytes rather than the memory form.
    auto* small = makeObject<UStruct>("Small", test::package("Pkg"));
    PackageBytes smallBytes = structHead(16);
    // The three constants bring the code to 15 bytes, still below 16, so the reader starts on 04
    // 0B. That pair is read as a whole and ends at 17, which no longer matches the declared size.
    smallBytes.u8(0x20).compact(farRef).u8(0x21).compact(n("Begin")).u8(0x20).compact(0).raw({0x04, 0x0B});
    EXPECT_EQ(read(*small, smallBytes), "bytecode size mismatch in Pkg.Small");
    EXPECT_EQ(small->code.size(), 17u); // the code read so far stays

    auto* empty = makeObject<UStruct>("Empty");
    // With size 0 no code is read at all, so the 0x04 after the head stays where it is.
    EXPECT_EQ(read(*empty, structHead(0).u8(0x04)), "");
    EXPECT_TRUE(empty->code.empty());
    EXPECT_EQ(consumed, structHead(0).size());
}

TEST_F(StoredForm, FunctionReplicationOffsetOnlyWithItsFlag) {
    auto* plainFunction = makeObject<UFunction>("Add");
    // After the struct part come the native index, the precedence and the flags. 0x401 does not
    // contain the Replicated flag, so the record ends there and 0xEE must not be taken for an
    // offset.
    PackageBytes bytes = structHead(2).raw({0x04, 0x0B}).u16(130).u8(20).u32(0x401).u8(0xEE);
    EXPECT_EQ(read(*plainFunction, bytes), "");
    EXPECT_EQ(consumed, bytes.size() - 1);
    EXPECT_EQ(plainFunction->nativeIndex, 130);
    EXPECT_EQ(plainFunction->operatorPrecedence, 20);
    EXPECT_EQ(plainFunction->functionFlags, 0x401u);
    EXPECT_EQ(plainFunction->replicationOffset, 0);
    EXPECT_EQ(plainFunction->code, (std::vector<uint8_t>{0x04, 0x0B}));

    auto* replicated = makeObject<UFunction>("ServerMove");
    // The same layout with the flag set: two more bytes follow and belong to the record.
    bytes = structHead(0).u16(0).u8(0).u32(FunctionFlags::Replicated).u16(0x0102);
    EXPECT_EQ(read(*replicated, bytes), "");
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(replicated->replicationOffset, 0x0102);
}

TEST_F(StoredForm, StateRecordWithItsLabelTable) {
    auto* state = makeObject<UState>("Idle");
    // Label table after one 0x0B of padding: Begin at 0, then None.
    PackageBytes bytes = structHead(18);
    // In memory this is 1 + 1 bytes and two entries of 4 + 4, the 18 declared above. Stored, each
    // name index takes one byte, which leaves 12. The entry with None ends the table.
    bytes.raw({0x0B, 0x0C}).compact(n("Begin")).u32(0).compact(0).u32(0xFFFFFFFF);
    // The masks have bits at both ends, so swapping them or cutting them to 32 bits would show.
    bytes.u64(0x8000000000000001ull).u64(0xFFFFFFFFFFFFFFFEull).u16(2).u32(0x11);
    EXPECT_EQ(read(*state, bytes), "");
    EXPECT_EQ(consumed, bytes.size());
    EXPECT_EQ(state->code.size(), 18u);
    EXPECT_EQ(state->probeMask, 0x8000000000000001ull);
    EXPECT_EQ(state->ignoreMask, 0xFFFFFFFFFFFFFFFEull);
    // Offsets count in the memory form: 0x0B is at 0, 0x0C at 1, and the first entry starts at 2.
    EXPECT_EQ(state->labelTableOffset, 2);
    EXPECT_EQ(state->stateFlags, 0x11u);
}

TEST_F(StoredForm, CutRecordsFailInTheReader) {
    auto* property = test::makeProperty(PropertyKind::Int, "P");
    // The flag asks for a two-byte offset and one byte is left, so the read has to fail and not
    // make up the missing half.
    EXPECT_EQ(read(*property, PackageBytes()
                                  .compact(0)
                                  .compact(0)
                                  .i32(1)
                                  .u32(PropertyFlags::Replicated)
                                  .compact(n("None"))
                                  .u8(1)),
              "read past end of package data");
    auto* function = makeObject<UFunction>("F");
    // Here the flag is set and the offset is missing entirely.
    EXPECT_EQ(read(*function, structHead(0).u16(1).u8(0).u32(FunctionFlags::Replicated)),
              "read past end of package data");
    auto* structure = makeObject<UStruct>("S");
    // Four bytes of code are declared but the data ends after two, in the middle of the code.
    EXPECT_EQ(read(*structure, structHead(4).raw({0x1F, 'a'})), "read past end of package data");
}

} // namespace
} // namespace hv
