// Tagged property streams from the package writer against bytes worked out by hand: info bytes, size
// codes, struct names, array indexes and the positional form.
#include "package/PackageWriter.h"

#include "core/UStruct.h"
#include "support/ClassBuilder.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace hv {
namespace {

using test::PackageBytes;
using test::StructValue;

TEST(PackageWriterTags, TagsAsTheFormatLaysThemOut) {
    UStruct* vector = test::StructBuilder("Vector").floatProperty("X").floatProperty("Y").floatProperty("Z").build();
    UStruct* pair = test::StructBuilder("Pair").intProperty("L").byteProperty("R").build();
    UStruct* sixteen = test::StructBuilder("Quad").intProperty("Q").dim(4).build();
    UStruct* record = test::StructBuilder("Record")
                          .intProperty("I")
                          .dim(20000)
                          .structProperty("V", vector)
                          .structProperty("P", pair)
                          .structProperty("Q4", sixteen)
                          .strProperty("S")
                          .boolProperty("On")
                          .byteProperty("B")
                          .build();
    StructValue value(record);
    value.at<int32_t>("I", 0) = 1;
    value.at<int32_t>("I", 200) = 2;
    value.at<int32_t>("I", 0x4000) = 3;
    value.at<float>("V") = 1.0f;
    value.address("P")[4] = 7; // R, after the int L
    value.address("Q4")[12] = 5; // Q[3]
    value.at<std::string>("S") = std::string(300, 'a');
    value.at<uint32_t>("On") = 2;
    value.at<uint8_t>("B") = 9;

    PackageWriter writer(Name("Game"));
    Writer out;
    writer.writeTaggedProperties(out, record, value.data(), nullptr, 0);

    // Names as first needed: I (1), V (2), Vector (3), P (4), Pair (5), Q4 (6), Quad (7), S (8), On (9),
    // B (10).
    PackageBytes expected;
    expected.compact(1).u8(0x22).i32(1);
    expected.compact(1).u8(0xA2).u8(0x80).u8(0xC8).i32(2);                 // element 200: two bytes
    expected.compact(1).u8(0xA2).raw({0xC0, 0x00, 0x40, 0x00}).i32(3);    // element 0x4000: four bytes
    expected.compact(2).u8(0x3A).compact(3).f32(1.0f).f32(0).f32(0);       // 12 bytes: code 3
    expected.compact(4).u8(0x5A).compact(5).u8(5).i32(0).u8(7);            // 5 bytes: explicit size
    expected.compact(6).u8(0x4A).compact(7).i32(0).i32(0).i32(0).i32(5);   // 16 bytes: code 4
    expected.compact(8).u8(0x6D).u16(303).compact(301).raw(std::vector<uint8_t>(300, 'a')).u8(0);
    expected.compact(9).u8(0x83);
    expected.compact(10).u8(0x01).u8(9);
    expected.compact(0);
    EXPECT_EQ(out.bytes(), expected.bytes());
}

TEST(PackageWriterTags, DefaultsDecideWhatIsLeftOut) {
    UStruct* record = test::StructBuilder("Record").intProperty("A").intProperty("B").boolProperty("On").build();
    StructValue value(record), defaults(record);
    value.at<int32_t>("A") = 4;
    value.at<int32_t>("B") = 6;
    defaults.at<int32_t>("A") = 4;
    defaults.at<uint32_t>("On") = 1;

    PackageWriter writer(Name("Game"));
    Writer out;
    writer.writeTaggedProperties(out, record, value.data(), defaults.data(), record->size);
    PackageBytes expected;
    expected.compact(1).u8(0x22).i32(6).compact(2).u8(0x03).compact(0); // B, then On turned off
    EXPECT_EQ(out.bytes(), expected.bytes());

    // An element not wholly inside the defaults is compared with a fresh value: A differs from 0.
    Writer shortDefaults;
    writer.writeTaggedProperties(shortDefaults, record, value.data(), defaults.data(), 3);
    PackageBytes expectedShort;
    expectedShort.compact(3).u8(0x22).i32(4); // "A" is entered now
    expectedShort.compact(1).u8(0x22).i32(6).compact(0);
    EXPECT_EQ(shortDefaults.bytes(), expectedShort.bytes());

    Writer none;
    writer.writeTaggedProperties(none, nullptr, value.data(), nullptr, 0);
    EXPECT_EQ(none.bytes(), std::vector<uint8_t>{0x00});
}

} // namespace
} // namespace hv
