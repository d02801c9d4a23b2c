// What a map save writes: which objects, in which order, under which outer and flags, which references
// become imports, and what it refuses to write.
#include "MapFixture.h"

#include "assets/AssetHandler.h"
#include "core/ScriptValues.h"
#include "mapfiles/MapWriter.h"
#include "package/ObjectSystem.h"
#include "package/PackageRegistry.h"
#include "package/resources/ULevel.h"
#include "package/resources/UModel.h"
#include "package/resources/UPolys.h"
#include "support/PackageBytes.h"
#include "support/StderrCapture.h"
#include "vm/offsets/Offsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace hv::test {
namespace {

class MapWriter : public MapFixture {};

// "export <n> <class> <outer> <name> <flags> <size>" by object name.
struct ExportLine {
    int index = 0;
    std::string className;
    int outer = 0;
    std::string flags;
};

std::map<std::string, ExportLine> exportsByName(const std::vector<std::string>& tables) {
    std::map<std::string, ExportLine> exports;
    for (const std::string& line : tables) {
        std::istringstream words(line);
        std::string kind, name, size;
        ExportLine entry;
        words >> kind >> entry.index >> entry.className >> entry.outer >> name >> entry.flags >> size;
        if (kind == "export")
            exports[name] = entry;
    }
    return exports;
}

std::vector<std::string> importLines(const std::vector<std::string>& tables) {
    std::vector<std::string> imports;
    for (const std::string& line : tables)
        if (line.starts_with("import"))
            imports.push_back(line);
    return imports;
}

TEST_F(MapWriter, NoLevelWritesNothing) {
    std::string error;
    EXPECT_FALSE(mapwriter::saveMap(nullptr, dir.path() / "T.hv", &error));
    EXPECT_EQ(error, "no level");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "T.hv"));
    EXPECT_FALSE(mapwriter::saveMap(nullptr, dir.path() / "T.hv", nullptr));
}

TEST_F(MapWriter, ExportsOrderOutersFlagsAndImports) {
    ULevel* level = makeLevel("Work");
    UObject* package = level->outermost();
    UObject* brush = level->actors[1];
    auto* brushModel = scriptValueAt<UModel*>(*brush, offsets::Actor::Brush);
    brushModel->polys->outer = brushModel; // an export inside another
    UObject* start = level->actors[2];
    start->objectFlags = 0x00400004 | 0x8;
    UObject* dropped = make("PlayerStart", package); // referenced, but not in the actor list
    setReference(start, "Target", dropped);
    UObject* light = addActor(level, "Light");
    light->objectFlags = 0x00010000 | 0x80;
    make("Texture", package); // reached by nothing
    UObject* elsewhere = make("Texture", findOrCreatePackage(Name("Elsewhere")));
    setReference(light, "Skin", elsewhere); // made in memory in a package no file holds yet: an import
    setReference(light, "Owner", package);  // the map's own package: none

    const std::filesystem::path path = dir.path() / "Maps" / "Docks.hv";
    std::string error;
    mapwriter::SaveNotes notes;
    ASSERT_TRUE(mapwriter::saveMap(level, path, &error, &notes)) << error;
    EXPECT_EQ(notes.unsavedPackages, std::vector<std::string>{"Elsewhere"});
    EXPECT_TRUE(notes.warnings.empty()) << ::testing::PrintToString(notes.warnings);
    const std::vector<std::string> tables = packageTables(path);
    std::map<std::string, ExportLine> exports = exportsByName(tables);

    ASSERT_TRUE(exports.contains("MyLevel"));
    EXPECT_EQ(exports["MyLevel"].index, 1);
    EXPECT_EQ(exports["MyLevel"].className, "Level");
    EXPECT_EQ(exports["MyLevel"].flags, "70001");
    // The actors follow in list order, then the level's model.
    EXPECT_EQ(exports[level->actors[0]->name.str()].index, 2);
    EXPECT_EQ(exports[brush->name.str()].index, 3);
    EXPECT_EQ(exports[start->name.str()].index, 4);
    EXPECT_EQ(exports[light->name.str()].index, 5);
    EXPECT_EQ(exports[level->model->name.str()].index, 6);
    EXPECT_EQ(exports[start->name.str()].flags, "470004");
    EXPECT_EQ(exports[light->name.str()].flags, "10000");
    EXPECT_EQ(exports[brushModel->name.str()].flags, "370000");
    EXPECT_EQ(exports[brushModel->polys->name.str()].outer, exports[brushModel->name.str()].index);
    EXPECT_EQ(exports[brush->name.str()].outer, 0);
    EXPECT_FALSE(exports.contains(dropped->name.str()));
    EXPECT_EQ(exports.size(), 8u) << ::testing::PrintToString(tables);

    const std::vector<std::string> imports = importLines(tables);
    EXPECT_TRUE(std::any_of(imports.begin(), imports.end(),
                            [](const std::string& line) { return line.ends_with(" Core.Package 0 Engine"); }))
        << ::testing::PrintToString(imports);
    // The texture by its package and name: "import <n> <class> <outer> <name>".
    std::string elsewherePackage;
    for (const std::string& line : imports) {
        EXPECT_EQ(line.find("Work"), std::string::npos) << line;
        if (line.ends_with(" Core.Package 0 Elsewhere"))
            elsewherePackage = line.substr(7, line.find(' ', 7) - 7);
    }
    ASSERT_FALSE(elsewherePackage.empty()) << ::testing::PrintToString(imports);
    const std::string textureImport = " Engine.Texture " + elsewherePackage + " " + elsewhere->name.str();
    EXPECT_TRUE(std::any_of(imports.begin(), imports.end(),
                            [&](const std::string& line) { return line.ends_with(textureImport); }))
        << ::testing::PrintToString(imports);

    // Until its package is saved the texture is missing, and the loader says which package it looked for.
    StderrCapture err;
    ULevel* reopened = reopen(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(err.text().find("warning: package Elsewhere not found for"), std::string::npos) << err.text();
    EXPECT_EQ(reopened->outermost()->name.str(), "Docks");
    ASSERT_EQ(reopened->actors.size(), 4u);
    EXPECT_EQ(reference(reopened->actors[2], "Target"), nullptr);
    EXPECT_EQ(reference(reopened->actors[3], "Skin"), nullptr);
    EXPECT_EQ(reopened->url, "Index.hv");
}

// Slots 0 and 1 stay, later gaps close; a second save of the reopened map gives the same bytes.
TEST_F(MapWriter, ReopenedMapSavesTheSameBytes) {
    ULevel* level = makeLevel("Work");
    level->actors[1] = nullptr;
    for (int i = 0; i < 3; ++i)
        addActor(level, "PlayerStart");
    markObjectDeleted(level->actors[3]);
    UObject* kept = level->actors[4];
    setScriptValueAt(*kept, offsets::Actor::Location, Vector{1, 2, 3});

    const std::filesystem::path first = dir.path() / "a" / "Docks.hv";
    std::string error;
    ASSERT_TRUE(mapwriter::saveMap(level, first, &error)) << error;
    ULevel* reopened = reopen(first);
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->actors.size(), 5u);
    EXPECT_NE(reopened->actors[0], nullptr);
    EXPECT_EQ(reopened->actors[1], nullptr);
    EXPECT_EQ(reopened->actors[3]->name, kept->name);
    EXPECT_EQ(scriptValueAt<Vector>(*reopened->actors[3], offsets::Actor::Location).y, 2.0f);

    const std::filesystem::path second = dir.path() / "b" / "Docks.hv";
    ASSERT_TRUE(mapwriter::saveMap(reopened, second, &error)) << error;
    std::string a = readFile(first), b = readFile(second);
    ASSERT_EQ(a.size(), b.size());
    // The header's GUID (bytes 36 to 51) is new for every file.
    a.replace(36, 16, 16, '\0');
    b.replace(36, 16, 16, '\0');
    EXPECT_TRUE(a == b);
}

// A previous file whose exports cannot be made: the save fails with the reader's text, nothing written.
TEST_F(MapWriter, MalformedPreviousFileFailsTheSave) {
    PackageLayout p;
    const int32_t none = p.name("None");
    const int32_t engine = p.addImport("Core", "Package", 0, "Engine");
    const int32_t levelClass = p.addImport("Core", "Class", engine, "Level");
    PackageBytes level;
    level.compact(none).i32(0).i32(0);
    level.string("").string("").string("").string("").compact(0).i32(0).u32(1);
    level.compact(0).compact(0).f32(0.0f).compact(0);
    for (int i = 0; i < 16; ++i)
        level.compact(0);
    level.compact(0);
    p.addExport(levelClass, "MyLevel", 0, level.bytes(), 0x70001);
    p.addExport(-40, "Broken", 0, {}, 0x70001); // a class import the table does not hold
    const std::vector<uint8_t> bytes = p.build();
    const std::filesystem::path path = dir.write("Maps/Bad.hv", bytes);
    ULevel* reopened = reopen(path);
    ASSERT_NE(reopened, nullptr);

    std::string error;
    EXPECT_FALSE(mapwriter::saveMap(reopened, path, &error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    EXPECT_EQ(readFile(path), std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Maps" / "Bad.hv.tmp"));
}

} // namespace
} // namespace hv::test
