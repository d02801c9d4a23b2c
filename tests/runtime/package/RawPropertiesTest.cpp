// Listing an export's tags straight from its package file, against the loader's reading of the same
// streams and against positions worked out by hand.
#include "package/RawProperties.h"

#include "core/ObjectFlags.h"
#include "package/PackageFile.h"
#include "package/StateFrameRecord.h"
#include "runtime/package/TaggedStreamFixture.h"
#include "support/ClassBuilder.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hv {
namespace {

using test::errorText;
using test::PackageBytes;
using test::StructValue;

// Tests add exports first, then decode() builds and parses the whole package, and scanProperties
// is asked for one export reference at a time. Since start() looks in the decoded file, it can be
// called only after decode().
class RawScan : public test::TaggedStream {
protected:
    // Adds an export with this data to the fixture's package; returns its reference.
    int32_t addExport(const std::vector<uint8_t>& data, int32_t classRef, uint32_t flags = 0) {
        // The number in the name is the count of exports already in the layout, so two exports
        // added here never share a name.
        return layout.addExport(classRef, "Obj" + std::to_string(layout.exports.size()), 0, data, flags);
    }

    // The package with the exports added so far.
    const PackageFile& decode() {
        file = std::make_unique<PackageFile>(decodePackageFile("Test.q", layout.build()));
        // A later decode() destroys this file. The returned reference, and any RawProperties whose
        // file() points at it, must not be used after that.
        return *file;
    }

    uint64_t start(int32_t reference) const {
        // The cast makes the serial offset unsigned, like the value and data offsets it is
        // compared with.
        return static_cast<uint64_t>(file->exportAt(reference).serialOffset);
    }

    std::vector<std::string> namesOf(const RawProperties& raw) const {
        std::vector<std::string> out;
        for (const RawTag& tag : raw.tags())
            out.push_back(tag.name);
        return out;
    }

    std::unique_ptr<PackageFile> file;
};

float floatAt(const uint8_t* bytes) {
    float value;
    // The bytes are copied rather than read through a float pointer, because a value inside a
    // property block is only a run of bytes here and the copy needs no alignment.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

TEST_F(RawScan, TagsTheLoaderReadsGiveTheSameValuesThroughTheTypedLookups) {
    // An info byte keeps the type in its low four bits, a size code in the next three, and in the
    // top bit a bool's value or the sign that an array index follows. So 0x22 is type 2 with code
    // 2, four bytes; 0x3A is type 10 with code 3, twelve bytes; and 0x83 is a bool that is true.
    PackageBytes tags;
    tags.compact(n("B")).u8(0x01).u8(42);
    tags.compact(n("I")).u8(0x22).i32(-5);
    tags.compact(n("F")).u8(0x24).f32(1.5f);
    tags.compact(n("Flag")).u8(0x83);
    tags.compact(n("Tex")).u8(0x05).compact(1);
    tags.compact(n("TexClass")).u8(0x08).compact(3);
    tags.compact(n("N")).u8(0x06).compact(n("Hello"));
    tags.compact(n("V")).u8(0x3A).compact(n("Vector")).f32(1).f32(-2).f32(3.25f);
    // The tail adds a Next tag holding 7 and the terminator. If the size of an earlier tag were
    // misjudged, Next would be lost or read wrongly.
    const std::vector<uint8_t> stream = withTail(tags);
    StructValue loaded(cls);
    // The loader reads these bytes into a property block, and the same bytes then become an
    // export's data, so both readings start from one stream.
    read(stream, loaded);
    int32_t ref = addExport(stream, classClass);
    const RawProperties raw = decode().scanProperties(ref);

    EXPECT_EQ(namesOf(raw),
              (std::vector<std::string>{"B", "I", "F", "Flag", "Tex", "TexClass", "N", "V", "Next"}));
    EXPECT_EQ(raw.byteValue("B", 0), loaded.at<uint8_t>("B"));
    EXPECT_EQ(raw.intValue("I", 0), loaded.at<int32_t>("I"));
    EXPECT_EQ(raw.floatValue("F", 0), loaded.at<float>("F"));
    EXPECT_EQ(raw.boolValue("Flag", 0), loaded.at<uint32_t>("Flag") != 0);
    ASSERT_TRUE(raw.objectValue("Tex", 0));
    // The scan gives the stored reference and the loader a pointer, so the linker has to resolve
    // the first before the two can be compared.
    EXPECT_EQ(linker->objectAt(*raw.objectValue("Tex", 0)), loaded.at<UObject*>("Tex"));
    EXPECT_EQ(raw.objectValue("TexClass", 0), 3); // unresolved: the reference as stored
    EXPECT_EQ(raw.nameValue("N", 0), loaded.at<Name>("N").str());
    const std::optional<Vector> v = raw.vectorValue("V", 0);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->x, floatAt(loaded.address("V")));
    EXPECT_EQ(v->y, floatAt(loaded.address("V") + 4));
    EXPECT_EQ(v->z, floatAt(loaded.address("V") + 8));
    EXPECT_EQ(raw.intValue("Next", 0), 7);

    // Positions: B's value follows its name and info byte; V's its name, info and struct name.
    const uint64_t at = start(ref);
    // One byte of name index and one info byte come before the value, hence 2.
    EXPECT_EQ(raw.tags()[0].valueOffset, at + 2);
    EXPECT_EQ(raw.tags()[0].size, 1u);
    EXPECT_EQ(raw.tags()[7].structName, "Vector");
    // The terms are the whole tags before V: B 3, I 6, F 6, Flag 2 (no value bytes), then Tex,
    // TexClass and N at 3 each. The last 3 is V's own name, info byte and struct name, which gives
    // 29.
    EXPECT_EQ(raw.tags()[7].valueOffset, at + 3 + 6 + 6 + 2 + 3 + 3 + 3 + 3);
    EXPECT_EQ(raw.tags()[7].size, 12u);
    // The data offset lies behind the terminating None, so the whole stream is consumed.
    EXPECT_EQ(raw.dataOffset(), at + stream.size());
    EXPECT_EQ(raw.dataReader().tell(), raw.dataOffset());
    EXPECT_EQ(raw.valueReader(raw.tags()[1]).readI32(), -5);
}

TEST_F(RawScan, TagsTheLoaderSkipsAreListedToo) {
    PackageBytes tags;
    tags.compact(n("Missing")).u8(0x22).i32(3);                            // no such property
    tags.compact(n("F")).u8(0x22).i32(4);                                  // an int tag for a float
    // The two top bits of 0xC0 mark a four-byte index, and the rest is 0x00010001, or 65537. Its
    // low sixteen bits are 1, so an index cut to 16 bits would pass for element 1.
    tags.compact(n("Arr")).u8(0xA2).raw({0xC0, 0x01, 0x00, 0x01}).i32(58); // index beyond the elements
    tags.compact(n("I")).u8(0x2C).i32(9);                                  // a type no kind takes
    const std::vector<uint8_t> stream = withTail(tags);
    StructValue loaded(cls);
    read(stream, loaded);
    // The loader left F alone because the tag's type does not fit the property. The scan does not
    // look at the class, so intValue below still finds the 4.
    ASSERT_EQ(loaded.at<float>("F"), 0.0f);
    int32_t ref = addExport(stream, classClass);
    const RawProperties raw = decode().scanProperties(ref);

    EXPECT_EQ(namesOf(raw), (std::vector<std::string>{"Missing", "F", "Arr", "I", "Next"}));
    EXPECT_EQ(raw.intValue("Missing", 0), 3);
    EXPECT_EQ(raw.intValue("F", 0), 4);
    EXPECT_EQ(raw.tags()[2].arrayIndex, 65537);
    EXPECT_EQ(raw.intValue("Arr", 65537), 58);
    EXPECT_EQ(raw.tags()[3].type, 12);
    EXPECT_EQ(raw.tags()[3].size, 4u);
    // The tag is found, but type 12 is not the int type, so the lookup gives nothing although four
    // bytes are there.
    EXPECT_EQ(raw.intValue("I", 0), std::nullopt);
}

TEST_F(RawScan, ALookupStopsAtTheFirstTagOfThatNameAndIndex) {
    PackageBytes tags;
    tags.compact(n("I")).u8(0x22).i32(3);
    tags.compact(n("I")).u8(0x24).f32(2.5f);
    tags.compact(n("Arr")).u8(0x22).i32(10);
    tags.compact(n("Arr")).u8(0xA2).u8(2).i32(12);
    tags.compact(n("P")).u8(0x4A).compact(n("Plane")).f32(1).f32(2).f32(3).f32(4);
    tags.compact(n("V")).u8(0x3A).compact(n("Plane")).f32(5).f32(6).f32(7); // the struct name is not tested
    tags.compact(n("Tex")).u8(0x06).compact(n("Hello"));
    int32_t ref = addExport(withTail(tags), classClass);
    const RawProperties raw = decode().scanProperties(ref);

    // The type is tested only after the search has settled on a tag. The int tag comes first and
    // ends the search, so a mismatch gives nullopt.
    EXPECT_EQ(raw.floatValue("I", 0), std::nullopt); // the later float tag is not reached
    EXPECT_EQ(raw.byteValue("I", 0), std::nullopt);
    EXPECT_EQ(raw.intValue("I", 0), 3);
    EXPECT_EQ(raw.intValue("i", 0), 3); // ASCII case ignored
    EXPECT_EQ(raw.intValue("Arr", 1), std::nullopt);
    EXPECT_EQ(raw.intValue("Arr", 0), 10);
    EXPECT_EQ(raw.intValue("Arr", 2), 12);
    EXPECT_EQ(raw.find("Arr", 2), &raw.tags()[3]);
    EXPECT_EQ(raw.find("Nothing", 0), nullptr);
    EXPECT_EQ(raw.vectorValue("P", 0), std::nullopt); // 16 bytes
    // The size decides: twelve bytes make a vector even when the struct name is Plane.
    ASSERT_TRUE(raw.vectorValue("V", 0));
    EXPECT_EQ(raw.vectorValue("V", 0)->z, 7.0f);
    EXPECT_EQ(raw.objectValue("Tex", 0), std::nullopt); // a name tag
    EXPECT_EQ(raw.nameValue("Tex", 0), "Hello");
    EXPECT_EQ(raw.objectValue("I", 0), std::nullopt);
}

TEST_F(RawScan, StateFramesClassesAndEndings) {
    // This flag on an export tells the scan that a state frame comes before the tags.
    const uint32_t frameFlag = ObjectFlags::HasStateFrame;
    PackageBytes frameWithoutNode;
    frameWithoutNode.compact(0).compact(1).u64(0).i32(0); // 14 bytes
    PackageBytes frameWithNode;
    frameWithNode.compact(3).compact(1).u64(0).i32(0).compact(5); // 15 bytes: the code offset too
    PackageBytes intTag;
    intTag.compact(n("I")).u8(0x22).i32(6).compact(0); // 7 bytes
    auto concat = [](const PackageBytes& a, const PackageBytes& b) {
        PackageBytes out = a;
        out.raw(b.bytes());
        return out.bytes();
    };
    PackageBytes boolSized;
    boolSized.compact(n("Flag")).u8(0xD3).u8(9).compact(n("I")).u8(0x22).i32(4).compact(0);
    PackageBytes upperNone;
    upperNone.compact(n("I")).u8(0x22).i32(4).compact(layout.name("NONE")).raw({0xFF, 0xFF});

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        bool isClass;
        uint32_t flags;
        std::vector<std::string> names;
        uint64_t dataOffset; // from the serial offset
        std::function<void(const RawProperties&, uint64_t)> check;
    };
    // Offsets add up from the parts: a 14-byte frame and a 7-byte tag stream give 21, and the int
    // value sits at 14 + 2 = 16. Without the flag the frame's first byte, 0, is read as the name
    // None and ends the stream at 1.
    const Case cases[] = {
        {"a class gives no tags", intTag.bytes(), true, 0, {}, 0, nullptr},
        {"a class with a state frame", concat(frameWithoutNode, intTag), true, frameFlag, {}, 14, nullptr},
        {"a state frame with a node has a code offset",
         concat(frameWithNode, intTag),
         true,
         frameFlag,
         {},
         15,
         nullptr},
        {"an object's tags follow its state frame",
         concat(frameWithoutNode, intTag),
         false,
         frameFlag,
         {"I"},
         21,
         [](const RawProperties& raw, uint64_t at) { EXPECT_EQ(raw.tags()[0].valueOffset, at + 16); }},
        {"without the flag the frame's bytes are tags",
         concat(frameWithoutNode, intTag),
         false,
         0,
         {},
         1,
         nullptr},
        {"a bool with an explicit size has no value bytes",
         boolSized.bytes(),
         false,
         0,
         {"Flag", "I"},
         10,
         [](const RawProperties& raw, uint64_t at) {
             const RawTag& flag = raw.tags()[0];
             EXPECT_EQ(flag.size, 0u);
             EXPECT_EQ(flag.boolValue, 1);
             EXPECT_EQ(flag.arrayIndex, 0);
             EXPECT_EQ(flag.valueOffset, at + 3);
             EXPECT_EQ(raw.tags()[1].valueOffset, at + 5);
             EXPECT_EQ(raw.boolValue("Flag", 0), true);
         }},
        {"NONE ends the stream", upperNone.bytes(), false, 0, {"I"}, 7, nullptr},
    };
    // All exports go in before the one decode(), since their offsets are known only once the
    // package is built.
    std::vector<int32_t> refs;
    for (const Case& c : cases)
        refs.push_back(addExport(c.data, c.isClass ? 0 : classClass, c.flags));
    const PackageFile& package = decode();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        const RawProperties raw = package.scanProperties(refs[i]);
        EXPECT_EQ(namesOf(raw), c.names);
        EXPECT_EQ(raw.dataOffset(), start(refs[i]) + c.dataOffset);
        // Cases with nothing more to test leave check null, and calling an empty std::function
        // would throw.
        if (c.check)
            c.check(raw, start(refs[i]));
    }
}

TEST_F(RawScan, AnExportWithoutDataGivesNoTagsAndItsSerialOffset) {
    int32_t empty = addExport({}, classClass);
    const PackageFile& package = decode();
    ASSERT_EQ(package.exportAt(empty).serialSize, 0);

    const RawProperties raw = package.scanProperties(empty);

    EXPECT_TRUE(raw.tags().empty());
    // With a serial size of 0 there is no stream to read, so the offset comes back as it is
    // stored, 0, and no terminator is expected.
    EXPECT_EQ(raw.dataOffset(), 0u);
    EXPECT_EQ(raw.file(), &package);
}

TEST_F(RawScan, TheStreamIsReadOnPastTheExportLikeTheLoaderReadsIt) {
    // The first export's stream has no terminator: it ends at the next export's data, a lone None.
    PackageBytes unended;
    // Name, info byte and value take 6 bytes, and the next name is then read from the second
    // export's first byte.
    unended.compact(n("I")).u8(0x22).i32(8);
    int32_t first = addExport(unended.bytes(), classClass);
    int32_t second = addExport({0x00}, classClass);
    const PackageFile& package = decode();
    // The test rests on the two exports' data being adjacent, so this is checked before the scan.
    ASSERT_EQ(start(second), start(first) + unended.size());

    const RawProperties raw = package.scanProperties(first);

    EXPECT_EQ(raw.intValue("I", 0), 8);
    EXPECT_EQ(raw.dataOffset(), start(second) + 1);
}

TEST_F(RawScan, ErrorsPropagate) {
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        std::string error;
    };
    // Info byte 0x72 has size code 7, an explicit four-byte size, here far larger than the file.
    // The other two cases fail on a name index, one too high and one negative.
    const Case cases[] = {
        {"a value past the end of the file", PackageBytes().compact(n("I")).u8(0x72).u32(0x7FFFFFFF).bytes(),
         "read past end of package data"},
        {"a name out of range", PackageBytes().compact(500).bytes(), "name index out of range in Test"},
        {"a struct name out of range", PackageBytes().compact(n("V")).u8(0x3A).compact(-1).bytes(),
         "name index out of range in Test"},
    };
    std::vector<int32_t> refs;
    for (const Case& c : cases)
        refs.push_back(addExport(c.data, classClass));
    const PackageFile& package = decode();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(errorText([&] { package.scanProperties(refs[i]); }), cases[i].error);
    }
    // Export references count from 1, so 0, a negative one and the number of exports plus one are
    // all outside the range.
    for (int32_t reference : {0, -1, static_cast<int32_t>(package.exports().size()) + 1})
        EXPECT_EQ(errorText([&] { package.scanProperties(reference); }),
                  "export reference out of range in Test");
}

} // namespace
} // namespace hv
