// Position fixups: placeholders in export data patched with absolute file positions once the file is
// laid out, on enough exports that storage which moved its writers would lose them.
#include "WriterFixture.h"

#include "package/PackageFile.h"
#include "package/PackageReader.h"
#include "package/PackageWriter.h"
#include "support/ClassBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace hv {
namespace {

TEST(PackageWriterFixup, PlaceholdersHoldTheAbsolutePositionAfterTheirBlock) {
    test::WriterWorld world;
    constexpr int kExports = 40;
    UObject* game = test::package("Game");
    PackageWriter writer(Name("Game"));
    for (int i = 0; i < kExports; ++i)
        writer.addExport(world.object(("Obj" + std::to_string(i)).c_str(), game, world.objectClass), nullptr);

    std::map<const UObject*, size_t> placeholderAt;
    writer.setSerializer([&](PackageWriter& self, UObject* object, Writer& data) {
        data.writeU8(0xAA);
        size_t placeholder = self.reserveU32(data);
        placeholderAt[object] = placeholder;
        // A block whose length differs per export, then the fixup: the placeholder gets the position after it.
        for (size_t i = 0; i < placeholderAt.size(); ++i)
            data.writeU8(0xBB);
        self.addPositionFixup(data, placeholder);
        data.writeU8(0xCC);
    });
    std::filesystem::path path = world.write(writer);

    PackageFile file = readPackageFile(path);
    ASSERT_EQ(file.exports().size(), static_cast<size_t>(kExports));
    for (int i = 0; i < kExports; ++i) {
        const PackageFile::ExportEntry& entry = file.exports()[static_cast<size_t>(i)];
        // The tags (the single byte None), the marker byte, the placeholder, i + 1 bytes of block.
        uint64_t placeholder = static_cast<uint64_t>(entry.serialOffset) + 2;
        PackageReader reader(file.bytes().data(), file.bytes().size(), placeholder);
        uint32_t position = reader.readU32();
        EXPECT_EQ(position, placeholder + 4 + static_cast<uint64_t>(i) + 1) << i;
        EXPECT_EQ(file.bytes()[position], 0xCC) << i;
    }
}

TEST(PackageWriterFixup, FixupOnAForeignWriterFailsTheWrite) {
    test::WriterWorld world;
    PackageWriter writer(Name("Game"));
    writer.addExport(world.object("Obj", test::package("Game"), world.objectClass), nullptr);
    writer.setSerializer([](PackageWriter& self, UObject*, Writer& data) {
        Writer scratch;
        self.addPositionFixup(scratch, self.reserveU32(scratch));
        data.writeU8(1);
    });
    std::filesystem::path target = world.packages.dir.path() / "Game.q";
    std::string error;
    EXPECT_FALSE(writer.write(target, &error));
    EXPECT_EQ(error, "position fixup outside export data");
    EXPECT_FALSE(std::filesystem::exists(target));
}

} // namespace
} // namespace hv
