// Opening package files: header, versions, tables and every failure of the
// file itself. Packages are laid out byte by byte.
#include "BuildPaths.h"
#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "support/ErrorText.h"
#include "support/PackageBytes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace hv {
namespace {

using test::errorText;
using test::PackageBytes;
using test::PackageLayout;
using Bytes = std::vector<uint8_t>;
namespace header = test::header;

// Tests compare the whole message, which tells two failures apart: this one comes from a read that
// needs more bytes than are left, the next from a jump beyond the end.
constexpr const char* kPastEnd = "read past end of package data";
constexpr const char* kSeekPastEnd = "seek past end of package data";

// The 36 bytes the reader reads, all counts 0 and every table at offset 36.
const Bytes kSmallestPackage = {
    0xC1, 0x83, 0x2A, 0x9E, 0x44, 0x00, 0x07, 0x00, 0x01, 0x00, 0x00, 0x00, //
    0x00, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00,                         //
    0x00, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00,                         //
    0x00, 0x00, 0x00, 0x00, 0x24, 0x00, 0x00, 0x00,
};

TEST(PackageFileRead, SmallestPackageOpens) {
    test::TempDir dir;
    const auto path = dir.write("My.Tiny.q", kSmallestPackage);
    const PackageFile file = readPackageFile(path);
    // Only the last extension is removed, so the first dot of My.Tiny.q stays part of the name.
    EXPECT_EQ(file.name(), "My.Tiny");
    EXPECT_EQ(file.fileVersion(), 68);
    EXPECT_EQ(file.licenseeVersion(), 7);
    EXPECT_TRUE(file.names().empty());
    EXPECT_TRUE(file.imports().empty());
    EXPECT_TRUE(file.exports().empty());
    // The PackageFile keeps the file's bytes from the header on, so an absolute offset from a
    // table can index them directly.
    EXPECT_EQ(Bytes(file.bytes().begin(), file.bytes().end()), kSmallestPackage);
}

TEST(PackageFileRead, FileErrorsNameThePathAsGiven) {
    test::TempDir dir;
    // The path enters a directory that is never created and leaves it again with "..". The message
    // has to repeat it in this form, so the reader must not normalise it.
    const auto missing = dir.path() / "sub" / ".." / "Missing.q";
    EXPECT_EQ(errorText([&] { readPackageFile(missing); }), "cannot open package " + missing.string());

    const auto folder = dir.mkdir("Folder.q");
    EXPECT_EQ(errorText([&] { readPackageFile(folder); }), "cannot read package " + folder.string());

    Bytes wrongMagic = kSmallestPackage;
    // Changes the last byte of the magic, 0x9E to 0x9F. A check of only the first three bytes
    // would let this through.
    wrongMagic[3] = 0x9F;
    const auto bad = dir.write("Bad.q", wrongMagic);
    EXPECT_EQ(errorText([&] { readPackageFile(bad); }), "not an quarnel package: " + bad.string());

    // These 21 bytes are fewer than the 36 of a header. The expected message is still the one
    // about the magic, so the magic has to be checked before the rest of the header is read.
    const auto text = dir.write("Text.q", std::string_view("[Engine]\r\nKey=Value\r\n"));
    EXPECT_EQ(errorText([&] { readPackageFile(text); }), "not an quarnel package: " + text.string());

    Bytes oldVersion = kSmallestPackage;
    oldVersion[4] = 60;
    const auto old = dir.write("Old.q", oldVersion);
    EXPECT_EQ(errorText([&] { readPackageFile(old); }), "unsupported package version in " + old.string());
}

TEST(PackageFileRead, AcceptsVersions61To69) {
    // Both edges are tested from each side: 60 and 61, 69 and 70. 0x0144 has 0x44, or 68, as its
    // low byte, so a reader that looked at one byte only would accept it.
    const std::pair<uint16_t, bool> cases[] = {{0, false},  {60, false},     {61, true},
                                               {63, true},  {64, true},      {69, true},
                                               {70, false}, {0x0144, false}, {0xFFFF, false}};
    for (const auto& [version, accepted] : cases) {
        Bytes bytes = kSmallestPackage;
        bytes[4] = static_cast<uint8_t>(version);
        bytes[5] = static_cast<uint8_t>(version >> 8);
        const std::string error = errorText([&] { decodePackageFile("dir/Pkg.q", bytes); });
        // errorText returns "(no exception)" when the call does not throw, so one comparison
        // covers accepted and rejected versions.
        EXPECT_EQ(error, accepted ? "(no exception)" : "unsupported package version in dir/Pkg.q") << version;
    }
}

TEST(PackageFileRead, ShortHeadersFail) {
    test::TempDir dir;
    EXPECT_EQ(errorText([&] { readPackageFile(dir.write("Empty.q", Bytes{})); }), kPastEnd);
    // The cuts fall inside the magic (3), before the version (4), before the licensee version (6),
    // before the field that follows it (8) and one byte short of the last table offset (35).
    for (size_t size : {3u, 4u, 6u, 8u, 35u}) {
        Bytes bytes(kSmallestPackage.begin(), kSmallestPackage.begin() + size);
        EXPECT_EQ(errorText([&] { decodePackageFile("Short.q", bytes); }), kPastEnd) << size;
    }
}

TEST(PackageFileRead, DecodesEveryTableField) {
    // Header, then names, exports and imports at offsets 36, 53 and 88.
    PackageBytes b;
    b.u32(0x9E2A83C1).u16(69).u16(0).u32(0);
    // Count and offset of names, exports and imports, in that order. The offsets 53 and 88 are
    // provisional: both are patched below, once the tables in front of them are written.
    b.u32(2).u32(36).u32(3).u32(53).u32(1).u32(88);
    b.raw({0x05, 'N', 'o', 'n', 'e', 0x00, 0x10, 0x00, 0x07, 0x00}); // "None", 0x00070010
    b.raw({0x82, 0x00, 0x01, 0x00, 0x00, 0x78, 0x56, 0x34, 0x12});   // U+0100 as UTF-16, 0x12345678
    // The names take 10 and 9 bytes: 36 + 10 + 9 = 55, where the exports start. The test stops
    // here if that is not so, as the offsets patched below would be wrong.
    ASSERT_EQ(b.size(), 55u);
    b.patchU32(header::kExportOffset, 55);
    b.patchU32(header::kImportOffset, 90);
    // Export 1 has no data: no serial offset, the next byte is export 2's class.
    b.raw({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00});
    // Export 2: class -1, super 1, outer -1, name 1, flags 0x02020001, 64 bytes at 36.
    b.raw({0x81, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x01, 0x00, 0x02, 0x02, 0x40, 0x01, 0x24});
    // Export 3: a negative serial size is followed by no offset either.
    b.raw({0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x85});
    ASSERT_EQ(b.size(), 93u);
    // The three exports take 12, 14 and 12 bytes, so the imports start at 55 + 38 = 93. This
    // replaces the 90 patched in above; the decoder sees only the final value.
    b.patchU32(header::kImportOffset, 93);
    // Import: class package 1, class name 0, outer -2 as a plain int32, name -1.
    b.raw({0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF, 0x81});

    const PackageFile file = decodePackageFile("Fields.q", b.bytes());
    EXPECT_EQ(file.fileVersion(), 69);
    ASSERT_EQ(file.names().size(), 2u);
    EXPECT_EQ(file.names()[0].text, "None");
    EXPECT_EQ(file.names()[0].flags, 0x00070010u);
    EXPECT_EQ(file.names()[1].text, "\xC4\x80");
    EXPECT_EQ(file.names()[1].flags, 0x12345678u);

    ASSERT_EQ(file.exports().size(), 3u);
    const PackageFile::ExportEntry& first = file.exports()[0];
    EXPECT_EQ(first.objectName, 1);
    EXPECT_EQ(first.objectFlags, 4u);
    EXPECT_EQ(first.serialSize, 0);
    EXPECT_EQ(first.serialOffset, 0);
    const PackageFile::ExportEntry& second = file.exports()[1];
    EXPECT_EQ(second.classRef, -1);
    EXPECT_EQ(second.superRef, 1);
    EXPECT_EQ(second.packageRef, -1);
    EXPECT_EQ(second.objectName, 1);
    EXPECT_EQ(second.objectFlags, 0x02020001u);
    EXPECT_EQ(second.serialSize, 64);
    EXPECT_EQ(second.serialOffset, 36);
    const PackageFile::ExportEntry& third = file.exports()[2];
    EXPECT_EQ(third.classRef, 1);
    EXPECT_EQ(third.packageRef, 2);
    EXPECT_EQ(third.serialSize, -5);
    EXPECT_EQ(third.serialOffset, 0);

    ASSERT_EQ(file.imports().size(), 1u);
    EXPECT_EQ(file.imports()[0].classPackage, 1);
    EXPECT_EQ(file.imports()[0].className, 0);
    // There is only one import, so -2 refers to nothing, and the name index -1 below is no valid
    // index either. Decoding stores both as they are and does not refuse them.
    EXPECT_EQ(file.imports()[0].package, -2);
    EXPECT_EQ(file.imports()[0].objectName, -1);
}

TEST(PackageFileRead, OldNamesAreTerminatedBytes) {
    PackageLayout layout;
    for (const char* text : {"None", "Core", "\xE9t\xE9"})
        layout.name(text);
    // The same layout is built twice, and the version alone decides how names are stored: as
    // 0-terminated bytes at 63, with a length in front at 64.
    layout.fileVersion = 63;
    const PackageFile old = decodePackageFile("Old.q", layout.build());
    layout.fileVersion = 64;
    const PackageFile current = decodePackageFile("New.q", layout.build());
    ASSERT_EQ(old.names().size(), 3u);
    ASSERT_EQ(current.names().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        // The bytes E9 74 E9 are not valid UTF-8, yet have to come back unchanged in both forms.
        EXPECT_EQ(old.names()[i].text, layout.names[i].text);
        EXPECT_EQ(current.names()[i].text, layout.names[i].text);
        EXPECT_EQ(old.names()[i].flags, 0x00070010u);
    }

    // A name whose terminator the file never reaches.
    PackageBytes cut;
    cut.raw(Bytes(kSmallestPackage.begin(), kSmallestPackage.end())).raw({'N', 'o', 'n', 'e'});
    cut.patchU32(header::kFileVersion, 63);
    // The name offset is still 36, so the one name starts at the appended bytes, and the file ends
    // at 40 with no zero among them.
    cut.patchU32(header::kNameCount, 1);
    EXPECT_EQ(errorText([&] { decodePackageFile("Cut.q", cut.bytes()); }), kPastEnd);
}

// A package with one name, one import and one export, so that each table
// can be moved or resized on its own.
Bytes oneOfEach() {
    PackageLayout layout;
    layout.addExport(layout.addImport("Core", "Class", 0, "Object"), "None");
    return layout.build();
}

TEST(PackageFileRead, TableOffsetsAreBounded) {
    const Bytes good = oneOfEach();
    ASSERT_NO_THROW(decodePackageFile("Good.q", good));
    const uint32_t size = static_cast<uint32_t>(good.size());
    const std::pair<size_t, size_t> tables[] = {{header::kNameCount, header::kNameOffset},
                                                {header::kExportCount, header::kExportOffset},
                                                {header::kImportCount, header::kImportOffset}};
    for (const auto& [countField, offsetField] : tables) {
        PackageBytes b;
        b.raw(good);
        b.patchU32(offsetField, size + 1);
        EXPECT_EQ(errorText([&] { decodePackageFile("P.q", b.bytes()); }), kSeekPastEnd) << offsetField;
        // The largest offset, on which 32-bit arithmetic such as offset + 1 would wrap to 0.
        b.patchU32(offsetField, 0xFFFFFFFF);
        EXPECT_EQ(errorText([&] { decodePackageFile("P.q", b.bytes()); }), kSeekPastEnd) << offsetField;
        // The very end is a valid position, but the entry is not there ...
        b.patchU32(offsetField, size);
        EXPECT_EQ(errorText([&] { decodePackageFile("P.q", b.bytes()); }), kPastEnd) << offsetField;
        // ... and an empty table may sit there.
        b.patchU32(countField, 0);
        EXPECT_NO_THROW(decodePackageFile("P.q", b.bytes())) << offsetField;
    }
}

TEST(PackageFileRead, HugeCountsFailBeforeAnythingIsReserved) {
    const Bytes good = oneOfEach();
    for (size_t field : {header::kNameCount, header::kExportCount, header::kImportCount}) {
        // The first two are negative as int32. As an export count, 0x80000000 times the 12 bytes
        // of a smallest entry is 6 * 2^32, which is 0 in 32 bits, so a size check needs wider
        // arithmetic or a division.
        for (uint32_t count : {0xFFFFFFFFu, 0x80000000u, 100000000u}) {
            PackageBytes b;
            b.raw(good);
            b.patchU32(field, count);
            // A failed allocation would give a different message, so this text shows that the
            // count was held against the bytes left first.
            EXPECT_EQ(errorText([&] { decodePackageFile("Huge.q", b.bytes()); }), kPastEnd) << field;
        }
    }
    // Forty bytes that claim four billion names.
    PackageBytes small;
    small.raw(kSmallestPackage).u32(0);
    small.patchU32(header::kNameCount, 0xFFFFFFFF);
    ASSERT_EQ(small.size(), 40u);
    EXPECT_EQ(errorText([&] { decodePackageFile("Small.q", small.bytes()); }), kPastEnd);
}

TEST(PackageFileRead, TablesOfTheSmallestEntriesFillTheirSpaceExactly) {
    // An empty name with flags takes 5 bytes, an import 7, an export 12: counts
    // that fit those sizes are accepted, one more is not.
    struct Table {
        size_t countField;
        Bytes entry;
    };
    const Table tables[] = {
        {header::kNameCount, {0x00, 0, 0, 0, 0}},
        {header::kImportCount, {0x00, 0x00, 0, 0, 0, 0, 0x00}},
        {header::kExportCount, {0x00, 0x00, 0, 0, 0, 0, 0x00, 0, 0, 0, 0, 0x00}},
    };
    for (const Table& table : tables) {
        for (uint32_t count : {1u, 3u}) {
            PackageBytes b;
            b.raw(kSmallestPackage);
            // All three table offsets are already 36, so the entries are simply appended and no
            // offset is patched.
            for (uint32_t i = 0; i < count; ++i)
                b.raw(table.entry);
            b.patchU32(table.countField, count);
            const PackageFile file = decodePackageFile("Exact.q", b.bytes());
            EXPECT_EQ(file.names().size() + file.imports().size() + file.exports().size(), count);
            // For example, three names take 15 bytes and a count of 4 needs at least 20.
            b.patchU32(table.countField, count + 1);
            EXPECT_EQ(errorText([&] { decodePackageFile("Exact.q", b.bytes()); }), kPastEnd);
        }
    }
}

TEST(PackageFileRead, TablesAreFoundThroughTheHeaderInAnyOrder) {
    // Imports at 36, exports at 43, names at 57, export data at 76.
    PackageBytes b;
    b.u32(0x9E2A83C1).u16(68).u16(0).u32(0);
    // Names, exports and imports again, but the offsets 57, 43 and 36 run backwards, so a reader
    // that went on from the end of one table to the next would fail.
    b.u32(2).u32(57).u32(1).u32(43).u32(1).u32(36);
    b.raw({0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01});
    // The last two bytes are the serial offset: 0x4C holds 12 and the mark that more follows, 0x01
    // adds 64, giving 76.
    b.raw({0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x4C, 0x01});
    ASSERT_EQ(b.size(), 57u);
    b.string("None").u32(0).string("Tex").u32(0);
    ASSERT_EQ(b.size(), 76u);
    b.raw({0xAA, 0xBB});

    const PackageFile file = decodePackageFile("Shuffled.q", b.bytes());
    EXPECT_EQ(file.names()[1].text, "Tex");
    EXPECT_EQ(file.imports()[0].className, 1);
    EXPECT_EQ(file.exports()[0].classRef, -1);
    EXPECT_EQ(file.exports()[0].serialSize, 2);
    EXPECT_EQ(file.exports()[0].serialOffset, 76);
    EXPECT_EQ(file.bytes()[76], 0xAA);
}

TEST(PackageFileRead, OpensFilesOfAnotherWriter) {
    // Two seeds of the package fuzzer, made by a separate writer of the format:
    // the same tables stored with 0-terminated names (version 63) and with
    // string names (version 68).
    const std::filesystem::path seeds =
        std::filesystem::path(HV_TEST_DATA_DIR) / "fuzz/corpus/fuzz_package_file";
    for (const char* seed : {"seed-small-v63", "seed-small-v68"}) {
        const PackageFile file = readPackageFile(seeds / seed);
        EXPECT_EQ(file.name(), seed);
        ASSERT_EQ(file.names().size(), 8u) << seed;
        EXPECT_EQ(file.names()[7].text, "Engine");
        ASSERT_EQ(file.imports().size(), 4u);
        ASSERT_EQ(file.exports().size(), 3u);
        EXPECT_EQ(file.objectName(-4), "Tex");
        EXPECT_EQ(file.objectPath(-4), ""); // Engine's Tex, with the wrong outer Core: Core is dropped
        EXPECT_EQ(file.className(-4), "Texture");
        EXPECT_EQ(file.objectPath(2), "Group");
        EXPECT_EQ(file.className(2), "Texture");
        EXPECT_EQ(file.className(3), "Class");
        // The search ignores case and returns a reference that counts from 1: 3 is the entry
        // exports()[2] checked below.
        EXPECT_EQ(file.findExport("CLASS", "texture"), 3);
        EXPECT_EQ(file.exports()[2].objectFlags, 0x02000004u);

        const PackageFile::ExportEntry& tex = file.exportAt(2);
        ASSERT_EQ(tex.serialSize, 10);
        PackageReader reader(file.bytes().data(), file.bytes().size(),
                             static_cast<uint64_t>(tex.serialOffset));
        EXPECT_EQ(reader.readString(), "abc");
        EXPECT_EQ(reader.readString(), "\xC4\x80");
        // Both strings fill the export exactly: abc takes a length byte, 3 characters and a zero,
        // 5 bytes; U+0100 takes a length byte and two units, also 5.
        EXPECT_EQ(reader.tell(), static_cast<uint64_t>(tex.serialOffset + tex.serialSize));
    }
}

} // namespace
} // namespace hv
