// Saving objects whose native data an asset handler stores: the handler's writer writes it, a handler
// without a writer fails the save instead of dropping it, and what the file could not hold reaches the
// caller's log.
#include "assets/AssetHandler.h"
#include "assets/saving/PackageSaving.h"
#include "assets/saving/ScriptPackage.h"

#include "package/PackageFile.h"
#include "package/PackageWriter.h"
#include "package/resources/UFont.h"
#include "package/resources/UMesh.h"
#include "package/resources/UPalette.h"
#include "package/resources/UTexture.h"
#include "support/ClassBuilder.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace hv::compiler {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// The registry's handlers with every native-data writer taken out, as before any of them is built.
std::vector<AssetHandler> withoutWriters() {
    std::vector<AssetHandler> handlers(assetHandlers().begin(), assetHandlers().end());
    for (AssetHandler& handler : handlers)
        handler.writeNativeData = nullptr;
    return handlers;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An object of type T and of the class of that name, which lies in a package of its own.
template <class T> UObject* makeOfClass(const char* className, const char* name, UObject* package) {
    auto* cls = hv::test::makeObject<UClass>(className, hv::test::package("Classes"));
    return hv::test::makeObject<T>(name, package, cls);
}

TEST(NativeDataSave, AnObjectWhoseHandlerHasNoWriterFailsTheSaveAndKeepsTheOldFile) {
    struct Case {
        const char* package;
        UObject* (*make)(UObject* package);
        const char* error;
    };
    const Case cases[] = {
        {"Walls", [](UObject* p) { return makeOfClass<UTexture>("Texture", "Brick", p); },
         "cannot save Walls: Texture Brick has no writer yet"},
        {"Colours", [](UObject* p) { return makeOfClass<UPalette>("Palette", "Warm", p); },
         "cannot save Colours: Palette Warm has no writer yet"},
        {"Letters", [](UObject* p) { return makeOfClass<UFont>("Font", "Small", p); },
         "cannot save Letters: Font Small has no writer yet"},
        {"Models", [](UObject* p) { return makeOfClass<ULodMesh>("LodMesh", "Crate", p); },
         "cannot save Models: LodMesh Crate has no writer yet"},
        {"Talks", [](UObject* p) { return makeOfClass<UObject>("ConEventRandomLabel", "Labels", p); },
         "cannot save Talks: ConEventRandomLabel Labels has no writer yet"},
    };
    const std::vector<AssetHandler> handlers = withoutWriters();
    hv::test::TempDir dir;
    for (const Case& c : cases) {
        UObject* package = hv::test::package(c.package);
        UObject* group = hv::test::makeObject("Group", package);
        UObject* object = c.make(group);
        const fs::path target = dir.write(std::string(c.package) + ".q", "the old file");
        std::string error;
        Lines log;
        EXPECT_FALSE(detail::saveScriptPackage(handlers, package, {group, object}, target, &error,
                                               [&log](const std::string& line) { log.push_back(line); }));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(contents(target), "the old file") << c.package;
        EXPECT_FALSE(fs::exists(target.string() + ".tmp")) << c.package;
        EXPECT_TRUE(log.empty()) << c.package;
    }
}

bool writeTextureMark(PackageWriter&, UObject* object, Writer& out) {
    if (!dynamic_cast<UTexture*>(object))
        return false;
    out.writeU32(0xC0FFEE42);
    return true;
}

TEST(NativeDataSave, AHandlersWriterStoresItsKindAndObjectsWithoutNativeDataNeedNone) {
    std::vector<AssetHandler> handlers = withoutWriters();
    handlers.at(0).writeNativeData = writeTextureMark;
    UObject* package = hv::test::package("Walls");
    UObject* group = hv::test::makeObject("Group", package);
    UObject* brick = makeOfClass<UTexture>("Texture", "Brick", group);
    hv::test::TempDir dir;
    std::string error;
    ASSERT_TRUE(detail::saveScriptPackage(handlers, package, {group, brick}, dir.path() / "Walls.q", &error,
                                          [](const std::string&) {}))
        << error;

    const PackageFile file = readPackageFile(dir.path() / "Walls.q");
    ASSERT_EQ(file.exports().size(), 2u);
    // The group (no class, no property block) holds only the None that ends its tagged properties;
    // the texture holds that None and then the mark, little-endian.
    const PackageFile::ExportEntry& groupEntry = file.exports()[0];
    const PackageFile::ExportEntry& brickEntry = file.exports()[1];
    EXPECT_EQ(groupEntry.serialSize, 1);
    ASSERT_EQ(brickEntry.serialSize, 5);
    const auto data = file.bytes().subspan(file.serialStart(brickEntry), 5);
    EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()),
              (std::vector<uint8_t>{0, 0x42, 0xEE, 0xFF, 0xC0}));
}

// An object whose class lies in a package nothing can load: its class reference is lost.
UObject* objectOfLostClass(UObject* package) {
    auto* lost = hv::test::makeObject<UClass>("Thing", hv::test::package("Nowhere"));
    return hv::test::makeObject("Stray", package, lost);
}

TEST(NativeDataSave, WhatTheFileCannotHoldReachesTheLogOrStandardError) {
    UObject* package = hv::test::package("Pkg");
    UObject* stray = objectOfLostClass(package);
    hv::test::TempDir dir;
    std::string error;
    Lines log;
    ASSERT_TRUE(savePackage(package, dir.path() / "Pkg.q", &error, [&log](const std::string& line) {
        log.push_back(line);
    })) << error;
    EXPECT_EQ(log, Lines{"Warning: reference to Nowhere.Thing from Pkg.Stray written as None"});

    hv::test::StderrCapture capture;
    ASSERT_TRUE(saveScriptPackage(package, {stray}, dir.path() / "Again.q", &error)) << error;
    EXPECT_EQ(capture.text(), "Warning: reference to Nowhere.Thing from Pkg.Stray written as None\n");
}

} // namespace
} // namespace hv::compiler
